// render_compare: the whole process as a user meets it. `zelhost render` of each effect against
// sox doing the nearest job on the same file (a plain copy; for Filtrix's Init program, two
// low-pass biquads, the same 24 dB slope), the two alternating round by round; the figures are
// the medians of the wall-clock times, the median of each round's ratio, and the peak resident
// memory. Then the peak memory of a render of a 1-minute and of a long file, which tells whether
// memory grows with the file. Native build only: it runs POSIX processes itself to read their
// resource use.
//
//   render_compare [--zelhost PATH] [--plugins DIR] [--rounds N] [--seconds S] [--long-minutes M]
//                  [--work DIR]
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
  std::string signalMaker;  // this build's zelhost, which writes the input
  std::string plugins;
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

// One row: our render and the sox command it is held against, each writing its own file.
struct Pair {
  std::string ours;
  std::string peer;
  std::vector<std::string> oursCommand;
  std::vector<std::string> peerCommand;
  std::string oursOutput;
  std::string peerOutput;
};

Run runFresh(const std::vector<std::string>& command, const std::string& output) {
  // Each run writes a new file: neither side pays for freeing the previous run's output.
  fs::remove(output);
  return runMeasured(command);
}

int compareRenders(const Options& options) {
  fs::create_directories(options.work);
  const std::string input = (fs::path(options.work) / "in.wav").string();
  auto out = [&](const std::string& name) { return (fs::path(options.work) / name).string(); };
  auto plugin = [&](const std::string& name) { return (fs::path(options.plugins) / (name + ".so")).string(); };
  runMeasured({options.signalMaker, "signal", input, "--seconds", std::to_string(options.seconds)});

  const std::vector<std::string> soxCopy = {"sox", input, out("sox.wav")};
  // Filtrix Init is fully open: 17592 Hz at 44.1 kHz.
  const std::vector<std::string> soxBiquads = {"sox", input, out("sox-lp.wav"), "lowpass", "17592", "lowpass", "17592"};
  std::vector<Pair> pairs;
  for (const char* effect : {"panswirl", "ringwarp", "pulsegate"})
    pairs.push_back({std::string(effect) + " (program 0)", "sox copy",
                     {options.zelhost, "render", plugin(effect), input, out(std::string(effect) + ".wav")}, soxCopy,
                     out(std::string(effect) + ".wav"), out("sox.wav")});
  pairs.push_back({"filtrix (Init)", "sox lowpass x2",
                   {options.zelhost, "render", plugin("filtrix"), input, out("filtrix.wav"), "--program", "0"},
                   soxBiquads, out("filtrix.wav"), out("sox-lp.wav")});

  std::printf("whole process: %g s stereo float WAV at 44.1 kHz, %d rounds alternating zelhost render and sox;\n"
              "wall-clock ms (median), ratio zelhost / sox (median of the rounds), peak resident memory\n\n",
              options.seconds, options.rounds);
  std::printf("%-22s %-16s %9s %9s %7s %10s %10s\n", "zelhost render", "against", "ours ms", "sox ms", "ratio",
              "ours MB", "sox MB");
  for (const Pair& pair : pairs) {
    // One run of each first, so that both find the programs and the input in the page cache.
    runFresh(pair.oursCommand, pair.oursOutput);
    runFresh(pair.peerCommand, pair.peerOutput);
    std::vector<double> a, b, ratios;
    double peakA = 0, peakB = 0;
    for (int round = 0; round < options.rounds; ++round) {
      Run ra, rb;
      if (round % 2 == 0) {
        ra = runFresh(pair.oursCommand, pair.oursOutput);
        rb = runFresh(pair.peerCommand, pair.peerOutput);
      } else {
        rb = runFresh(pair.peerCommand, pair.peerOutput);
        ra = runFresh(pair.oursCommand, pair.oursOutput);
      }
      a.push_back(ra.seconds);
      b.push_back(rb.seconds);
      ratios.push_back(ra.seconds / rb.seconds);
      peakA = std::max(peakA, ra.peakMegabytes);
      peakB = std::max(peakB, rb.peakMegabytes);
    }
    std::printf("%-22s %-16s %9.1f %9.1f %7.2f %10.1f %10.1f\n", pair.ours.c_str(), pair.peer.c_str(),
                median(a) * 1e3, median(b) * 1e3, median(ratios), peakA, peakB);
    std::fflush(stdout);
    fs::remove(pair.oursOutput);
    fs::remove(pair.peerOutput);
  }

  if (options.longMinutes > 0) {
    // The long file is the same minute over and over, joined by sox.
    const std::string longInput = out("long.wav");
    std::vector<std::string> join = {"sox"};
    const int copies = std::max(1, static_cast<int>(options.longMinutes * 60 / options.seconds));
    for (int i = 0; i < copies; ++i) join.push_back(input);
    join.push_back(longInput);
    runMeasured(join);
    const std::vector<std::string> shortRender = {options.zelhost, "render", plugin("panswirl"), input, out("p.wav")};
    const std::vector<std::string> longRender = {options.zelhost, "render", plugin("panswirl"), longInput, out("p.wav")};
    const Run shortOurs = runFresh(shortRender, out("p.wav"));
    const Run longOurs = runFresh(longRender, out("p.wav"));
    fs::remove(out("p.wav"));
    const Run shortSox = runFresh({"sox", input, out("s.wav")}, out("s.wav"));
    const Run longSox = runFresh({"sox", longInput, out("s.wav")}, out("s.wav"));
    fs::remove(out("s.wav"));
    fs::remove(longInput);
    std::printf("\npeak memory against the file's length (one run each):\n");
    std::printf("%-22s %12s %12s %12s %12s\n", "", "short MB", "long MB", "growth MB", "long s");
    std::printf("%-22s %12.1f %12.1f %12.1f %12.2f\n", "zelhost render panswirl", shortOurs.peakMegabytes,
                longOurs.peakMegabytes, longOurs.peakMegabytes - shortOurs.peakMegabytes, longOurs.seconds);
    std::printf("%-22s %12.1f %12.1f %12.1f %12.2f\n", "sox copy", shortSox.peakMegabytes, longSox.peakMegabytes,
                longSox.peakMegabytes - shortSox.peakMegabytes, longSox.seconds);
    std::printf("(the short file lasts %g s, the long one %d times as long)\n", options.seconds, copies);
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
    if (item == "--zelhost") options.zelhost = value();
    else if (item == "--plugins") options.plugins = value();
    else if (item == "--work") options.work = value();
    else if (item == "--rounds") options.rounds = std::max(1, std::stoi(value()));
    else if (item == "--seconds") options.seconds = std::stod(value());
    else if (item == "--long-minutes") options.longMinutes = std::max(0, std::stoi(value()));
    else throw std::runtime_error("unknown option '" + item + "'");
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = parse(argc, argv);
    const int status = compareRenders(options);
    fs::remove_all(options.work);
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "render_compare: %s\n", error.what());
    std::error_code ignored;
    if (!options.work.empty()) fs::remove_all(options.work, ignored);
    return 1;
  }
}
