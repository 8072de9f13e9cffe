// render_compare: the whole process as a user meets it. `zelhost render` of each effect against
// sox doing the nearest job on the same file (a plain copy; for Filtrix's Init program, two
// low-pass biquads, the same 24 dB slope), the two alternating round by round; the figures are
// the medians of the wall-clock times, the median of each round's ratio, and the peak resident
// memory. Then the peak memory of a render of a 1-minute and of a long file, which tells whether
// memory grows with the file. Native build only: it runs POSIX processes itself to read their
// resource use.
//
//   render_compare [--zelhost PATH] [--plugins DIR] [--rounds N] [--seconds S] [--long-minutes M]
//                  [--work DIR] [--baseline-zelhost PATH --baseline-plugins DIR]
//
// The baseline options add another build's zelhost and plug-ins (an earlier commit's, say) as a
// third side of every round.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string zelhost;  // the one measured
  std::string plugins;
  std::string baselineZelhost;  // another build's, or empty
  std::string baselinePlugins;
  std::string signalMaker;  // this build's zelhost, which writes the input
  std::string work;
  int rounds = 9;
  double seconds = 60.0;
  int longMinutes = 60;
};

struct Run {
  double seconds;
  double peakMegabytes;
};

// Runs the command with its output discarded; throws when it cannot start or fails.
Run runMeasured(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& item : command) argv.push_back(const_cast<char*>(item.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start a process");
  if (child == 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, 1);
    dup2(nowhere, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("lost a child process");
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string line;
    for (const std::string& item : command) line += item + " ";
    throw std::runtime_error("failed (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                             "): " + line);
  }
  return {elapsed, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// A process to run and the file it writes.
struct Job {
  std::vector<std::string> command;
  std::string output;
};

Run runFresh(const Job& job) {
  // Each run writes a new file: no side pays for freeing the previous run's output.
  fs::remove(job.output);
  return runMeasured(job.command);
}

// One row: our render, the sox command it is held against and, with a baseline, the baseline's
// render, each writing its own file.
struct Row {
  std::string ours;
  std::string peer;
  Job oursJob, peerJob, beforeJob;
};

struct Side {
  std::vector<double> seconds;
  double peakMegabytes = 0.0;
  void add(const Run& run) {
    seconds.push_back(run.seconds);
    peakMegabytes = std::max(peakMegabytes, run.peakMegabytes);
  }
};

std::vector<double> ratiosOf(const Side& a, const Side& b) {
  std::vector<double> ratios;
  for (size_t i = 0; i < a.seconds.size(); ++i) ratios.push_back(a.seconds[i] / b.seconds[i]);
  return ratios;
}

int compareRenders(const Options& options) {
  fs::create_directories(options.work);
  const std::string input = (fs::path(options.work) / "in.wav").string();
  auto out = [&](const std::string& name) { return (fs::path(options.work) / name).string(); };
  const bool baseline = !options.baselineZelhost.empty();
  auto render = [&](bool before, const std::string& effect, const std::string& in, const std::string& output,
                    std::vector<std::string> extra) {
    const std::string& folder = before ? options.baselinePlugins : options.plugins;
    std::vector<std::string> command = {before ? options.baselineZelhost : options.zelhost, "render",
                                        (fs::path(folder) / (effect + ".so")).string(), in, output};
    command.insert(command.end(), extra.begin(), extra.end());
    return Job{command, output};
  };
  runMeasured({options.signalMaker, "signal", input, "--seconds", std::to_string(options.seconds)});

  const Job soxCopy = {{"sox", input, out("sox.wav")}, out("sox.wav")};
  // Filtrix Init is fully open: 17592 Hz at 44.1 kHz.
  const Job soxBiquads = {{"sox", input, out("sox-lp.wav"), "lowpass", "17592", "lowpass", "17592"}, out("sox-lp.wav")};
  std::vector<Row> rows;
  for (const std::string effect : {"panswirl", "ringwarp", "pulsegate"})
    rows.push_back({effect + " (program 0)", "sox copy", render(false, effect, input, out(effect + ".wav"), {}),
                    soxCopy, render(true, effect, input, out(effect + "-before.wav"), {})});
  rows.push_back({"filtrix (Init)", "sox lowpass x2",
                  render(false, "filtrix", input, out("filtrix.wav"), {"--program", "0"}), soxBiquads,
                  render(true, "filtrix", input, out("filtrix-before.wav"), {"--program", "0"})});

  std::printf(
      "whole process: %g s stereo float WAV at 44.1 kHz, %d rounds, each running zelhost render and sox\n"
      "one right after the other; wall-clock ms (median), ratio zelhost / sox (median of the rounds' ratios),\n"
      "peak resident memory\n\n",
      options.seconds, options.rounds);
  std::vector<Side> ours(rows.size()), peers(rows.size()), befores(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    std::vector<const Job*> jobs = {&row.oursJob, &row.peerJob};
    if (baseline) jobs.push_back(&row.beforeJob);
    Side* sides[3] = {&ours[r], &peers[r], &befores[r]};
    // One run of each first, so that all find the programs and the input in the page cache. Then
    // the order turns with the round, so that no side always runs first.
    for (const Job* job : jobs) runFresh(*job);
    const int count = static_cast<int>(jobs.size());
    for (int round = 0; round < options.rounds; ++round)
      for (int k = 0; k < count; ++k) {
        const int side = (round + k) % count;
        sides[side]->add(runFresh(*jobs[side]));
      }
    for (const Job* job : jobs) fs::remove(job->output);
  }
  std::printf("%-22s %-16s %9s %9s %7s %10s %10s\n", "zelhost render", "against", "ours ms", "sox ms", "ratio",
              "ours MB", "sox MB");
  for (size_t r = 0; r < rows.size(); ++r)
    std::printf("%-22s %-16s %9.1f %9.1f %7.2f %10.1f %10.1f\n", rows[r].ours.c_str(), rows[r].peer.c_str(),
                median(ours[r].seconds) * 1e3, median(peers[r].seconds) * 1e3, median(ratiosOf(ours[r], peers[r])),
                ours[r].peakMegabytes, peers[r].peakMegabytes);
  if (baseline) {
    std::printf("\nagainst %s (before), in the same rounds\n\n", options.baselineZelhost.c_str());
    std::printf("%-22s %-16s %10s %9s %9s %11s %9s %11s %10s\n", "zelhost render", "against", "before ms", "ours ms",
                "sox ms", "before/sox", "ours/sox", "ours/before", "before MB");
    for (size_t r = 0; r < rows.size(); ++r)
      std::printf("%-22s %-16s %10.1f %9.1f %9.1f %11.2f %9.2f %11.2f %10.1f\n", rows[r].ours.c_str(),
                  rows[r].peer.c_str(), median(befores[r].seconds) * 1e3, median(ours[r].seconds) * 1e3,
                  median(peers[r].seconds) * 1e3, median(ratiosOf(befores[r], peers[r])),
                  median(ratiosOf(ours[r], peers[r])), median(ratiosOf(ours[r], befores[r])), befores[r].peakMegabytes);
  }

  if (options.longMinutes > 0) {
    // The long file is the same stretch over and over, joined by sox.
    const std::string longInput = out("long.wav");
    std::vector<std::string> join = {"sox"};
    const int copies = std::max(1, static_cast<int>(options.longMinutes * 60 / options.seconds));
    for (int i = 0; i < copies; ++i) join.push_back(input);
    join.push_back(longInput);
    runMeasured(join);
    std::printf("\npeak memory against the file's length (one run each; the long file %d times the short one)\n",
                copies);
    std::printf("%-26s %10s %10s %10s %8s\n", "", "short MB", "long MB", "growth MB", "long s");
    auto lengths = [&](const char* name, const Job& shortJob, const Job& longJob) {
      const Run shortRun = runFresh(shortJob);
      // Written data of earlier runs goes to the disk first: a gigabyte still to be written back
      // would slow whichever run comes next.
      fs::remove(longJob.output);
      sync();
      const Run longRun = runMeasured(longJob.command);
      fs::remove(longJob.output);
      std::printf("%-26s %10.1f %10.1f %10.1f %8.2f\n", name, shortRun.peakMegabytes, longRun.peakMegabytes,
                  longRun.peakMegabytes - shortRun.peakMegabytes, longRun.seconds);
    };
    lengths("zelhost render panswirl", render(false, "panswirl", input, out("p.wav"), {}),
            render(false, "panswirl", longInput, out("p.wav"), {}));
    if (baseline)
      lengths("before: render panswirl", render(true, "panswirl", input, out("p.wav"), {}),
              render(true, "panswirl", longInput, out("p.wav"), {}));
    lengths("sox copy", {{"sox", input, out("s.wav")}, out("s.wav")}, {{"sox", longInput, out("s.wav")}, out("s.wav")});
    fs::remove(longInput);
  }
  fs::remove(input);
  return 0;
}

Options parse(int argc, char** argv) {
  Options options;
  const fs::path build = fs::path(zel::platform::executablePath()).parent_path().parent_path();
  options.zelhost = (build / "bin" / "zelhost").string();
  options.signalMaker = options.zelhost;
  options.plugins = (build / "plugins").string();
  options.work = (fs::temp_directory_path() / ("render_compare." + std::to_string(getpid()))).string();
  for (int i = 1; i < argc; ++i) {
    const std::string item = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(item + " needs a value");
      return argv[++i];
    };
    if (item == "--zelhost")
      options.zelhost = value();
    else if (item == "--plugins")
      options.plugins = value();
    else if (item == "--baseline-zelhost")
      options.baselineZelhost = value();
    else if (item == "--baseline-plugins")
      options.baselinePlugins = value();
    else if (item == "--work")
      options.work = value();
    else if (item == "--rounds")
      options.rounds = std::max(1, std::stoi(value()));
    else if (item == "--seconds")
      options.seconds = std::stod(value());
    else if (item == "--long-minutes")
      options.longMinutes = std::max(0, std::stoi(value()));
    else
      throw std::runtime_error("unknown option '" + item + "'");
  }
  if (options.baselineZelhost.empty() != options.baselinePlugins.empty())
    throw std::runtime_error("--baseline-zelhost and --baseline-plugins go together");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // The work folder is removed at the end only when this run made it: a --work folder that
  // exists already is the user's and stays (a run that ends well removes its files from it).
  bool madeWork = false;
  try {
    options = parse(argc, argv);
    madeWork = !fs::exists(options.work);
    const int status = compareRenders(options);
    if (madeWork) fs::remove_all(options.work);
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_compare: %s\n", error.what());
    std::error_code ignored;
    if (madeWork) fs::remove_all(options.work, ignored);
    return 1;
  }
}
