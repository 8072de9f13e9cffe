// zelhost validate: the battery's command. The parent runs each test in a child process (zelhost
// re-running itself with the hidden option --child), so that a crash, an abort or a hang in the
// plug-in fails that test alone and the battery goes on.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/audio_file.h"
#include "host/zelhost/commands.h"
#include "host/zelhost/validate.h"
#include "platform/system.h"

namespace zelhost {

namespace {

using validate::Context;
using validate::TestCase;

constexpr int kDefaultLevel = 3;
constexpr uint32_t kDefaultSeed = 1;

enum class Status { kPass, kFail, kSkip };

const char* statusWord(Status status) {
  switch (status) {
    case Status::kPass:
      return "pass";
    case Status::kFail:
      return "FAIL";
    case Status::kSkip:
      return "skip";
  }
  return "?";
}

const char* statusJson(Status status) {
  switch (status) {
    case Status::kPass:
      return "pass";
    case Status::kFail:
      return "fail";
    case Status::kSkip:
      return "skip";
  }
  return "?";
}

struct Outcome {
  std::string name;
  Status status = Status::kFail;
  std::string finding;
  std::vector<std::string> notes;
  double seconds = 0;
  std::string output;  // what a failing child printed besides its reports
};

struct Options {
  std::string plugin;
  int level = kDefaultLevel;
  uint32_t seed = kDefaultSeed;
  std::vector<std::string> only;
  bool list = false;
  std::string json;
  double timeLimit = validate::kDefaultTimeLimitSeconds;
  std::string child;
};

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string name = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!name.empty()) names.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

const TestCase* findTest(const std::string& name) {
  for (const TestCase& test : validate::battery())
    if (name == test.name) return &test;
  return nullptr;
}

Options parseOptions(Arguments& arguments) {
  Options options;
  while (!arguments.empty()) {
    const std::string item = arguments.take();
    if (item == "--level") {
      options.level = parseInteger(arguments.valueOf(item), "--level");
      if (options.level < 1 || options.level > 5) throw UsageError("--level must be 1 to 5");
    } else if (item == "--seed") {
      const int32_t seed = parseInteger(arguments.valueOf(item), "--seed");
      if (seed < 0) throw UsageError("--seed must not be negative");
      options.seed = static_cast<uint32_t>(seed);
    } else if (item == "--only") {
      for (const std::string& name : splitNames(arguments.valueOf(item))) {
        if (!findTest(name)) throw UsageError("there is no test '" + name + "' (--list shows them)");
        options.only.push_back(name);
      }
    } else if (item == "--list") {
      options.list = true;
    } else if (item == "--json") {
      options.json = arguments.valueOf(item);
    } else if (item == "--timeout") {
      options.timeLimit = parseFiniteFloat(arguments.valueOf(item), "--timeout");
      if (options.timeLimit <= 0) throw UsageError("--timeout must be above 0 seconds");
    } else if (item == "--child") {
      options.child = arguments.valueOf(item);
    } else if (item.size() > 1 && item[0] == '-') {
      throw UsageError("unknown option '" + item + "'");
    } else if (options.plugin.empty()) {
      options.plugin = item;
    } else {
      throw UsageError("unexpected argument '" + item + "'");
    }
  }
  if (options.plugin.empty() && !options.list) throw UsageError("PLUGIN is missing");
  return options;
}

// --- the child: one test, reported on standard output ---

void reportResult(const char* kind, const std::string& finding) {
  std::string line = validate::kReportMark;
  line += "result ";
  line += kind;
  line += ' ';
  for (char c : finding) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

int runChild(const Options& options) {
  zel::platform::endProcessOnCrash();
  const TestCase* test = findTest(options.child);
  if (!test) throw UsageError("there is no test '" + options.child + "'");
  Context context(options.plugin, options.level, options.seed);
  try {
    reportResult("pass", test->run(context));
  } catch (const validate::Skipped& skipped) {
    reportResult("skip", skipped.what());
  } catch (const validate::Failure& failure) {
    reportResult("fail", failure.what());
  } catch (const std::exception& error) {
    reportResult("fail", error.what());
  }
  return 0;
}

// --- the parent ---

// The line of a child's other output that says most about why it ended: a sanitizer's verdict
// if there is one, else its first line.
std::string diagnosticLine(const std::string& output) {
  static const char* const kVerdicts[] = {
      "AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "runtime error:", "terminate called",
      "Assertion",        "wine:"};
  std::string first;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    for (const char* verdict : kVerdicts)
      if (line.find(verdict) != std::string::npos) return line.substr(0, 200);
    if (first.empty()) first = line.substr(0, 200);
  }
  return first;
}

Outcome runOne(const Options& options, const TestCase& test, bool& unusable) {
  Outcome outcome;
  outcome.name = test.name;
  const std::vector<std::string> command{zel::platform::executablePath(),
                                         "validate",
                                         options.plugin,
                                         "--child",
                                         test.name,
                                         "--level",
                                         std::to_string(options.level),
                                         "--seed",
                                         std::to_string(options.seed)};
  const double started = zel::platform::monotonicSeconds();
  const zel::platform::ProcessResult result = zel::platform::runProcess(command, options.timeLimit);
  outcome.seconds = zel::platform::monotonicSeconds() - started;
  if (!result.started) {
    outcome.finding = "cannot run the test: " + result.output;
    return outcome;
  }

  std::string lastStep = "start";
  std::string other;
  bool reported = false;
  std::string reportedKind;
  const std::string mark = validate::kReportMark;
  size_t start = 0;
  while (start < result.output.size()) {
    size_t end = result.output.find('\n', start);
    if (end == std::string::npos) end = result.output.size();
    std::string line = result.output.substr(start, end - start);
    start = end + 1;
    const size_t at = line.find(mark);
    if (at == std::string::npos) {
      other += line + "\n";
      continue;
    }
    if (at > 0) other += line.substr(0, at) + "\n";
    const std::string report = line.substr(at + mark.size());
    const size_t space = report.find(' ');
    const std::string kind = report.substr(0, space);
    const std::string text = space == std::string::npos ? "" : report.substr(space + 1);
    if (kind == "step") {
      lastStep = text;
    } else if (kind == "note") {
      if (std::find(outcome.notes.begin(), outcome.notes.end(), text) == outcome.notes.end())
        outcome.notes.push_back(text);
    } else if (kind == "unusable") {
      unusable = true;
    } else if (kind == "result") {
      const size_t split = text.find(' ');
      reportedKind = text.substr(0, split);
      outcome.finding = split == std::string::npos ? "" : text.substr(split + 1);
      reported = true;
    }
  }

  const std::string diagnostic = diagnosticLine(other);
  const std::string because = diagnostic.empty() ? "" : ": " + diagnostic;
  std::string ending;
  if (result.timedOut)
    ending = validate::format("timed out after %g s during: %s", options.timeLimit, lastStep.c_str());
  else if (result.crashed)
    ending = "crashed (" + zel::platform::crashName(result.exitCode) + ") during: " + lastStep + because;
  else if (result.exitCode != 0)
    ending = validate::format("ended with status %d", result.exitCode) +
             (reported ? because : " before reporting, during: " + lastStep + because);
  if (!reported) {
    outcome.finding = ending;
  } else if (!ending.empty()) {
    // A sanitizer's verdict at exit (a leak, a race) comes after the test's own.
    outcome.finding += "; then the test " + ending;
  } else if (reportedKind != "fail") {
    outcome.status = reportedKind == "skip" ? Status::kSkip : Status::kPass;
  }
  if (outcome.status == Status::kFail) outcome.output = other.substr(0, 8000);
  return outcome;
}

void printOutcome(const Outcome& outcome) {
  std::printf("%-13s %s  %s\n", outcome.name.c_str(), statusWord(outcome.status), outcome.finding.c_str());
  for (const std::string& note : outcome.notes) std::printf("%-13s       note: %s\n", "", note.c_str());
  std::fflush(stdout);
}

// The length of the valid UTF-8 sequence at `at`, or 0.
size_t utf8Length(const std::string& text, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  const size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                                                      : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  return length;
}

// A JSON string. Findings are UTF-8; a child's raw output may hold any bytes, and those that are
// not UTF-8 become U+FFFD so that the report stays valid.
std::string jsonText(const std::string& text) {
  std::string quoted = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else if (c < 0x80) {
      quoted += static_cast<char>(c);
    } else if (const size_t length = utf8Length(text, i)) {
      quoted += text.substr(i, length);
      i += length - 1;
    } else {
      quoted += "\\ufffd";
    }
  }
  return quoted + "\"";
}

void writeJson(const Options& options, const std::vector<Outcome>& outcomes, int passed, int failed, int skipped) {
  zel::host::OutputFile file(options.json);
  FILE* out = std::fopen(file.temporaryPath().c_str(), "wb");
  if (!out) throw zel::host::HostError("cannot write " + options.json);
  std::fprintf(out, "{\n  \"plugin\": %s,\n  \"level\": %d,\n  \"seed\": %u,\n  \"tests\": [\n",
               jsonText(options.plugin).c_str(), options.level, options.seed);
  for (size_t i = 0; i < outcomes.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    std::fprintf(out, "    {\"name\": %s, \"status\": \"%s\", \"finding\": %s, \"seconds\": %.3f, \"notes\": [",
                 jsonText(outcome.name).c_str(), statusJson(outcome.status), jsonText(outcome.finding).c_str(),
                 outcome.seconds);
    for (size_t n = 0; n < outcome.notes.size(); ++n)
      std::fprintf(out, "%s%s", n ? ", " : "", jsonText(outcome.notes[n]).c_str());
    std::fprintf(out, "]");
    if (!outcome.output.empty()) std::fprintf(out, ", \"output\": %s", jsonText(outcome.output).c_str());
    std::fprintf(out, "}%s\n", i + 1 < outcomes.size() ? "," : "");
  }
  std::fprintf(out, "  ],\n  \"passed\": %d,\n  \"failed\": %d,\n  \"skipped\": %d\n}\n", passed, failed, skipped);
  const bool written = std::fflush(out) == 0 && !std::ferror(out);
  std::fclose(out);
  if (!written) throw zel::host::HostError("cannot write " + options.json);
  file.commit();
}

void printList() {
  std::printf("%-13s %-5s %s\n", "test", "level", "what it checks");
  for (const TestCase& test : validate::battery()) std::printf("%-13s %-5d %s\n", test.name, test.level, test.about);
}

}  // namespace

const Command kValidateCommand = {
    "validate", "PLUGIN [--level 1..5] [--seed N] [--only NAME[,NAME]] [--list] [--json FILE] [--timeout S]",
    "Put a plug-in through everything a host might do to it and report what broke.",
    "Runs a battery of tests against the plug-in, each in a child process of its own, so that a\n"
    "crash, an abort or a hang (past the time limit) fails that test and the battery goes on.\n"
    "Prints one line per test (name, pass/FAIL/skip, the finding in a few words; notes are\n"
    "information) and closes with \"N passed, N failed\". The exit status is 1 when a test failed.\n"
    "\n"
    "  --level N     1 the quick checks .. 5 everything with the most random rounds (default 3)\n"
    "  --seed N      the seed of the random settings, sizes and signals (default 1)\n"
    "  --only NAMES  run only these tests (comma-separated), whatever their level\n"
    "  --list        list the tests with their levels and stop\n"
    "  --json FILE   also write the results as JSON (the file appears only when complete)\n"
    "  --timeout S   the time limit of one test in seconds (default 120)\n",
    runValidate};

int runValidate(Arguments& arguments) {
  const Options options = parseOptions(arguments);
  if (!options.child.empty()) return runChild(options);
  if (options.list) {
    printList();
    return 0;
  }

  std::printf("validate %s: level %d, seed %u\n", options.plugin.c_str(), options.level, options.seed);
  std::fflush(stdout);
  std::vector<Outcome> outcomes;
  bool unusable = false;
  int passed = 0, failed = 0, skipped = 0;
  for (const TestCase& test : validate::battery()) {
    const bool chosen = options.only.empty()
                            ? test.level <= options.level
                            : std::find(options.only.begin(), options.only.end(), test.name) != options.only.end();
    if (!chosen) continue;
    Outcome outcome;
    if (unusable) {
      outcome.name = test.name;
      outcome.status = Status::kSkip;
      outcome.finding = "not run: the plug-in gives a host nothing to work with (see loading)";
    } else {
      outcome = runOne(options, test, unusable);
    }
    printOutcome(outcome);
    if (outcome.status == Status::kPass) ++passed;
    if (outcome.status == Status::kFail) ++failed;
    if (outcome.status == Status::kSkip) ++skipped;
    outcomes.push_back(std::move(outcome));
  }
  if (skipped > 0)
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  else
    std::printf("%d passed, %d failed\n", passed, failed);
  std::fflush(stdout);
  if (!options.json.empty()) writeJson(options, outcomes, passed, failed, skipped);
  return failed > 0 ? 1 : 0;
}

}  // namespace zelhost
