#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/audio_file.h"

namespace zel::test {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kLibrarySuffix = ".dll";
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kLibrarySuffix = ".so";
constexpr const char* kProgramSuffix = "";
#endif

// Test programs live in <build>/tests; the products in <build>/plugins and <build>/bin.
fs::path testFolder() { return fs::path(platform::executablePath()).parent_path(); }

}  // namespace

std::string pluginPath(const std::string& name) {
  return (testFolder().parent_path() / "plugins" / (name + kLibrarySuffix)).string();
}

std::string fixturePath(const std::string& name) {
  return (testFolder() / "fixtures" / (name + kLibrarySuffix)).string();
}

std::string zelhostPath() {
  return (testFolder().parent_path() / "bin" / (std::string("zelhost") + kProgramSuffix)).string();
}

Win32Products win32Products(const std::string& effect) {
  const fs::path build = ZEL_WIN32_BUILD_DIR;
  Win32Products products{(build / "plugins" / (effect + ".dll")).string(), (build / "bin" / "zelhost.exe").string(),
                         ""};
  for (const std::string& product : {products.library, products.zelhost})
    if (!fs::exists(product))
      products.missing += "the win32 build is missing " + product + ": build it first (make build)\n";
  return products;
}

std::string scratchDirectory() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
  for (char& c : name)
    if (c == '/') c = '_';
  const fs::path folder = testFolder() / "scratch" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<host::PluginInstance> openInstance(const std::string& libraryPath, host::HostAnswers answers) {
  return host::PluginInstance::create(host::PluginLibrary::open(libraryPath), answers);
}

std::string exactText(float value) {
  char text[64];
  for (int places = 0; places <= 45; ++places) {
    std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

platform::ProcessResult runZelhost(const std::vector<std::string>& arguments, double timeoutSeconds) {
  std::vector<std::string> command{zelhostPath()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return platform::runProcess(command, timeoutSeconds);
}

AudioBlock::AudioBlock(int channels, int frames, float fillValue) : frames_(frames) {
  storage_.resize(channels);
  for (auto& buffer : storage_) {
    buffer.assign(static_cast<size_t>(frames) + 2 * kGuard, kGuardValue);
    pointers_.push_back(buffer.data() + kGuard);
  }
  fill(fillValue);
}

void AudioBlock::fill(float value) {
  for (float* channelData : pointers_) std::fill(channelData, channelData + frames_, value);
}

bool AudioBlock::guardsIntact() const {
  for (const auto& buffer : storage_) {
    for (int i = 0; i < kGuard; ++i)
      if (buffer[i] != kGuardValue || buffer[buffer.size() - 1 - i] != kGuardValue) return false;
  }
  return true;
}

host::AudioData readAudio(const std::string& path) {
  try {
    return host::readAudioFile(path);
  } catch (const host::HostError& error) {
    ADD_FAILURE() << error.what();
    return {};
  }
}

void expectRecord(const AEffect& record, const RecordDeclarations& expected) {
  EXPECT_EQ(record.uniqueID, expected.uniqueID) << "unique identifier";
  EXPECT_EQ(record.capabilityFlags, expected.capabilityFlags) << "capability bits";
  EXPECT_EQ(record.numInputs, expected.inputs) << "inputs";
  EXPECT_EQ(record.numOutputs, expected.outputs) << "outputs";
  EXPECT_EQ(record.programCount, expected.programs) << "programs";
  EXPECT_EQ(record.parameterCount, expected.parameters) << "parameters";
}

void expectEditorRect(host::PluginInstance& instance, int32_t width, int32_t height) {
  ERect* rect = nullptr;
  EXPECT_EQ(instance.dispatch(kRequestEditorRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, height);
  EXPECT_EQ(rect->right, width);
}

void expectNoEditor(host::PluginInstance& instance) {
  ERect* rect = nullptr;
  int window = 0;
  EXPECT_EQ(instance.dispatch(kRequestEditorRect, 0, 0, &rect), 0);
  EXPECT_EQ(rect, nullptr);
  EXPECT_EQ(instance.dispatch(kRequestEditorOpen, 0, 0, &window), 0);
  EXPECT_EQ(instance.dispatch(kRequestEditorClose), 0);
  EXPECT_EQ(instance.dispatch(kRequestEditorIdle), 0);
}

std::string describeAutomations(const std::vector<host::Automation>& automations) {
  std::string text = "automations:";
  for (const auto& a : automations) text += " " + std::to_string(a.index) + "=" + std::to_string(a.value);
  return text;
}

void expectAutomations(const std::vector<host::Automation>& automations, int32_t index,
                       const std::vector<float>& values) {
  ASSERT_EQ(automations.size(), values.size()) << describeAutomations(automations);
  for (size_t i = 0; i < automations.size(); ++i) {
    EXPECT_EQ(automations[i].index, index) << "automation " << i;
    EXPECT_FLOAT_EQ(automations[i].value, values[i]) << "automation " << i;
  }
}

}  // namespace zel::test
