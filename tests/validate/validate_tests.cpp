// zelhost validate, tested through zelhost as a user runs it: a well-made fixture passes every
// test, and each deliberately broken fixture is reported by the test meant for its fault while
// the battery goes on to the end.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Line {
  std::string status;
  std::string finding;
};

struct Report {
  zel::platform::ProcessResult process;
  std::vector<std::string> order;  // test names in the order printed
  std::map<std::string, Line> lines;
  std::string closing;  // "N passed, N failed[, N skipped]"
};

// A line of the battery, "NAME  STATUS  FINDING", split; false for any other line.
bool splitTestLine(const std::string& line, std::string& name, Line& parsed) {
  const size_t nameEnd = line.find(' ');
  if (nameEnd == 0 || nameEnd == std::string::npos) return false;
  const size_t statusStart = line.find_first_not_of(' ', nameEnd);
  if (statusStart == std::string::npos || line.compare(statusStart + 4, 2, "  ") != 0) return false;
  const std::string status = line.substr(statusStart, 4);
  if (status != "pass" && status != "FAIL" && status != "skip") return false;
  name = line.substr(0, nameEnd);
  parsed = {status, line.substr(statusStart + 6)};
  return true;
}

Report validate(const std::string& plugin, std::vector<std::string> options = {}) {
  std::vector<std::string> arguments{"validate", plugin};
  arguments.insert(arguments.end(), options.begin(), options.end());
  Report report;
  report.process = zel::test::runZelhost(arguments);
  std::istringstream text(report.process.output);
  std::string line;
  while (std::getline(text, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string name;
    Line parsed;
    if (splitTestLine(line, name, parsed)) {
      report.order.push_back(name);
      report.lines[name] = parsed;
    } else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
               line.find(" passed, ") != std::string::npos) {
      report.closing = line;
    }
  }
  return report;
}

// The names --list prints, in the battery's order, with their levels.
std::vector<std::pair<std::string, int>> listedTests() {
  const zel::platform::ProcessResult listed = zel::test::runZelhost({"validate", "--list"});
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  std::vector<std::pair<std::string, int>> tests;
  std::istringstream text(listed.output);
  std::string name, level;
  std::string rest;
  std::getline(text, rest);  // the heading
  while (text >> name >> level && std::getline(text, rest)) tests.emplace_back(name, std::stoi(level));
  return tests;
}

std::vector<std::string> testsUpTo(int level) {
  std::vector<std::string> names;
  for (const auto& [name, testLevel] : listedTests())
    if (testLevel <= level) names.push_back(name);
  return names;
}

std::string fixture(const std::string& fault) { return zel::test::fixturePath("validate_" + fault); }

TEST(Validate, ListsTheWholeBattery) {
  const auto tests = listedTests();
  std::vector<std::string> names;
  for (const auto& [name, level] : tests) {
    names.push_back(name);
    EXPECT_GE(level, 1);
    EXPECT_LE(level, 5);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"loading", "refusal", "capabilities", "lifecycle", "requests", "programs",
                                             "parameters", "audio", "sample-rates", "replacing", "instances",
                                             "automation", "threads", "editor", "timing"}));
}

TEST(Validate, WellMadePluginPassesEveryTest) {
  const Report report = validate(fixture("good"));
  EXPECT_EQ(report.process.exitCode, 0) << report.process.output;
  EXPECT_EQ(report.order, testsUpTo(3));
  for (const auto& [name, line] : report.lines) EXPECT_EQ(line.status, "pass") << name << ": " << line.finding;
  EXPECT_EQ(report.closing, std::to_string(report.order.size()) + " passed, 0 failed");
}

struct FaultCase {
  const char* fixture;
  const char* test;                   // the test that must report the fault
  std::vector<const char*> finding;   // each must appear in its finding
  std::vector<const char*> unharmed;  // tests the fault must not fail
  std::vector<std::string> options = {};
};

class FaultReport : public testing::TestWithParam<FaultCase> {};

// Every fault is reported by its test, with a finding that names it, and the battery still runs
// every test and closes with its count.
TEST_P(FaultReport, ByTheTestMeantForIt) {
  const FaultCase& fault = GetParam();
  const Report report = validate(fixture(fault.fixture), fault.options);
  EXPECT_EQ(report.process.exitCode, 1) << report.process.output;
  ASSERT_EQ(report.lines.count(fault.test), 1u) << report.process.output;
  const Line& line = report.lines.at(fault.test);
  EXPECT_EQ(line.status, "FAIL") << line.finding;
  for (const char* words : fault.finding)
    EXPECT_NE(line.finding.find(words), std::string::npos)
        << "'" << words << "' is not in the finding: " << line.finding;
  for (const char* test : fault.unharmed) {
    ASSERT_EQ(report.lines.count(test), 1u) << test;
    EXPECT_EQ(report.lines.at(test).status, "pass") << test << ": " << report.lines.at(test).finding;
  }
  EXPECT_EQ(report.order, testsUpTo(3));
  EXPECT_FALSE(report.closing.empty()) << report.process.output;
}

const char* const kRecordTests[] = {"loading", "refusal", "programs", "parameters"};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FaultReport,
    testing::Values(
        FaultCase{"text_overrun",
                  "parameters",
                  {"display text of parameter 0", "past its 25-byte buffer"},
                  {"loading", "audio", "automation"}},
        FaultCase{"name_overrun",
                  "programs",
                  {"the name of program 0 was written past its 25-byte buffer"},
                  {"loading", "parameters", "audio"}},
        FaultCase{"rate_resets",
                  "requests",
                  {"request 10 with a null pointer changed the program from 3 to 0"},
                  {"loading", "parameters", "audio"}},
        FaultCase{"write_past_frames",
                  "audio",
                  {"process, blocks of 1 frame", "wrote 1 sample past the end of output 0"},
                  {kRecordTests[0], kRecordTests[1], kRecordTests[2], kRecordTests[3]}},
        FaultCase{"reads_past_input",
                  "audio",
                  {"reads outside its input frames"},
                  {kRecordTests[0], kRecordTests[1], kRecordTests[2], kRecordTests[3]}},
        FaultCase{"crash_on_close", "lifecycle", {"during: cycle 1: close (request 1)"}, {}},
        FaultCase{
            "nan_output", "automation", {"p0=1", "inf at frame"}, {"loading", "parameters", "audio", "replacing"}},
        FaultCase{"hang",
                  "requests",
                  {"timed out after 3 s", "request 9"},
                  {"loading", "parameters", "audio"},
                  {"--timeout", "3"}},
        FaultCase{
            "replacing_bit", "capabilities", {"bit 4", "processReplacing left 512 of 512"}, {"loading", "parameters"}},
        FaultCase{"shared_state",
                  "instances",
                  {"two instances with the same settings and input differ"},
                  {"loading", "parameters", "audio"}},
        FaultCase{"shared_parameters",
                  "lifecycle",
                  {"four instances on program", "the instances share their values"},
                  {"loading", "parameters", "audio"}},
        FaultCase{"process_overwrites",
                  "replacing",
                  {"process does not add to what the buffers held"},
                  {"loading", "parameters", "audio"}},
        FaultCase{"bad_rect",
                  "editor",
                  {"{top 0, left 0, bottom 0, right 0}", "no size a window can have"},
                  {"loading", "parameters", "audio"}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.fixture); });

// A library a host cannot use is reported by the loading test; the rest is not run.
TEST(Validate, UnusableLibrarySkipsTheRest) {
  const struct {
    std::string plugin;
    std::string finding;
  } cases[] = {{fixture("bad_tag"), "the record's tag is 0x5A656C51 ('ZelQ'), not 'ZelP'"},
               {fixture("no_entry"), "exports no 'main'"}};
  for (const auto& library : cases) {
    const Report report = validate(library.plugin);
    EXPECT_EQ(report.process.exitCode, 1) << report.process.output;
    ASSERT_EQ(report.lines.count("loading"), 1u) << report.process.output;
    EXPECT_EQ(report.lines.at("loading").status, "FAIL");
    EXPECT_NE(report.lines.at("loading").finding.find(library.finding), std::string::npos)
        << report.lines.at("loading").finding;
    for (const auto& [name, line] : report.lines)
      if (name != "loading") {
        EXPECT_EQ(line.status, "skip") << name;
      }
    const size_t others = testsUpTo(3).size() - 1;
    EXPECT_EQ(report.closing, "0 passed, 1 failed, " + std::to_string(others) + " skipped");
  }
}

// Where the window system counts its objects (the headless backend), an editor that leaves one
// behind at every open is caught by the open and close cycles.
TEST(Validate, EditorCyclesCatchALeak) {
#if defined(_WIN32)
  GTEST_SKIP() << "the Windows window system does not count its objects for the host";
#endif
  const Report report = validate(fixture("editor_leak"), {"--only", "editor"});
  EXPECT_EQ(report.process.exitCode, 1) << report.process.output;
  ASSERT_EQ(report.lines.count("editor"), 1u) << report.process.output;
  EXPECT_EQ(report.lines.at("editor").status, "FAIL");
  EXPECT_NE(report.lines.at("editor").finding.find("the editor leaks: after 2 open and close cycles the window "
                                                   "system holds"),
            std::string::npos)
      << report.lines.at("editor").finding;
  EXPECT_NE(report.lines.at("editor").finding.find("brushes"), std::string::npos) << report.lines.at("editor").finding;
}

TEST(Validate, OnlyRunsTheNamedTestsWhateverTheirLevel) {
  const Report report = validate(fixture("good"), {"--level", "1", "--only", "timing,programs"});
  EXPECT_EQ(report.process.exitCode, 0) << report.process.output;
  EXPECT_EQ(report.order, (std::vector<std::string>{"programs", "timing"}));
  EXPECT_NE(report.lines.at("timing").finding.find("information only"), std::string::npos);
}

TEST(Validate, WrongUseIsAUsageError) {
  const std::vector<std::vector<std::string>> wrong = {{"validate"},
                                                       {"validate", fixture("good"), "--only", "nosuchtest"},
                                                       {"validate", fixture("good"), "--level", "6"},
                                                       {"validate", fixture("good"), "--level", "0"},
                                                       {"validate", fixture("good"), "--seed", "-3"},
                                                       {"validate", fixture("good"), "--timeout", "0"},
                                                       {"validate", fixture("good"), "--bogus"}};
  for (const auto& arguments : wrong) {
    const zel::platform::ProcessResult result = zel::test::runZelhost(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments.back() << ": " << result.output;
  }
}

using zel::test::readFile;

// The JSON report says what the lines say, and appears only when the run is complete.
TEST(Validate, JsonReportHoldsTheSameResults) {
  const fs::path folder = zel::test::scratchDirectory();
  const fs::path json = folder / "report.json";
  const Report report = validate(fixture("text_overrun"), {"--only", "loading,parameters", "--json", json.string()});
  EXPECT_EQ(report.process.exitCode, 1) << report.process.output;
  const std::string written = readFile(json.string());
  EXPECT_NE(
      written.find(R"({"name": "loading", "status": "pass", "finding": ")" + report.lines.at("loading").finding + "\""),
      std::string::npos)
      << written;
  EXPECT_NE(written.find(R"({"name": "parameters", "status": "fail", "finding": ")" +
                         report.lines.at("parameters").finding + "\""),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("\"passed\": 1,\n  \"failed\": 1,\n  \"skipped\": 0\n}"), std::string::npos) << written;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "a temporary file was left beside the report";
}

}  // namespace
