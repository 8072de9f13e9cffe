// The framework as a host sees it, through the probe plug-in in its three framework variants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/framework/probe_protocol.h"
#include "tests/support/test_support.h"

namespace {

using zel::host::HostAnswers;
using zel::host::PluginInstance;
using zel::host::PluginLibrary;

std::unique_ptr<PluginInstance> openProbe(const std::string& variant = "panswirl", HostAnswers answers = {}) {
  return zel::test::openInstance(zel::test::fixturePath("probe_" + variant), answers);
}

// The text a request writes into a host buffer full of marks, and whether it stayed inside.
struct WrittenText {
  bool touched;
  std::string text;
  bool overran;
};

WrittenText requestText(PluginInstance& instance, int32_t opcode, int32_t index, size_t bufferSize = 64) {
  std::string buffer(bufferSize + 16, '\x7F');
  instance.dispatch(opcode, index, 0, buffer.data());
  WrittenText result;
  result.touched = buffer[0] != '\x7F';
  result.text = buffer.c_str();  // NOLINT(readability-redundant-string-cstr): up to the first zero byte
  result.overran = buffer.find_first_not_of('\x7F', result.text.size() + 1) != std::string::npos;
  return result;
}

TEST(EntryPoint, AHostThatAnswersVersionZeroGetsNoRecordAndNoObject) {
  auto library = PluginLibrary::open(zel::test::fixturePath("probe_panswirl"));
  HostAnswers refusing;
  refusing.version = 0;
  EXPECT_EQ(PluginInstance::callMain(library->entry(), refusing), nullptr);
  auto instance = PluginInstance::create(library);
  EXPECT_EQ(instance->getParameter(probe::kReadLiveEffects), 1.0f);
}

TEST(EntryPoint, AFreshRecordHasTheTagDefaultsAndAClearTail) {
  auto instance = openProbe();
  const AEffect& record = instance->record();
  EXPECT_EQ(record.recordTag, 0x5A656C50);
  EXPECT_EQ(record.numInputs, 1);
  EXPECT_EQ(record.numOutputs, 2);
  EXPECT_EQ(record.programCount, probe::kPrograms);
  EXPECT_EQ(record.parameterCount, probe::kParameters);
  EXPECT_EQ(record.ratio, 1.0f);
  EXPECT_EQ(record.effectVersion, 1);
  EXPECT_EQ(record.uniqueID, probe::kUniqueID);
  EXPECT_NE(record.effectObject, nullptr);
  EXPECT_EQ(record.userData, nullptr);
  EXPECT_EQ(record.reservedA, 0);
  EXPECT_EQ(record.reservedB, 0);
  EXPECT_EQ(record.initialDelay, 0);
  EXPECT_EQ(record.realtimeQualities, 0);
  EXPECT_EQ(record.offlineQualities, 0);
  for (char byte : record.reservedTail) EXPECT_EQ(byte, 0);
#if defined(_WIN32) && !defined(_WIN64)
  EXPECT_EQ(sizeof(AEffect), 144u);
#endif
}

TEST(EntryPoint, CloseAnswersOneAndDestroysTheEditorWithTheEffect) {
  auto library = PluginLibrary::open(zel::test::fixturePath("probe_panswirl"));
  auto witness = PluginInstance::create(library);
  auto closing = PluginInstance::create(library);
  EXPECT_EQ(witness->getParameter(probe::kReadLiveEffects), 2.0f);
  EXPECT_EQ(witness->getParameter(probe::kReadLiveEditors), 2.0f);
  EXPECT_EQ(closing->close(), 1) << "the probe's own dispatcher answers " << probe::kCloseAnswer;
  EXPECT_EQ(witness->getParameter(probe::kReadLiveEffects), 1.0f);
  EXPECT_EQ(witness->getParameter(probe::kReadLiveEditors), 1.0f);
}

TEST(EntryPoint, InstancesAreIndependent) {
  auto library = PluginLibrary::open(zel::test::fixturePath("probe_panswirl"));
  auto first = PluginInstance::create(library);
  auto second = PluginInstance::create(library);
  first->setParameter(0, 0.25f);
  first->setProgram(3);
  EXPECT_EQ(second->getParameter(0), 0.0f);
  EXPECT_EQ(second->program(), 0);
}

TEST(Dispatcher, ProgramSwitchesOutsideTheCountAreIgnored) {
  auto instance = openProbe();
  instance->setProgram(probe::kPrograms - 1);
  EXPECT_EQ(instance->program(), probe::kPrograms - 1);
  for (int32_t outside : {probe::kPrograms, -1, 1 << 30}) {
    instance->setProgram(outside);
    EXPECT_EQ(instance->program(), probe::kPrograms - 1) << outside;
  }
}

TEST(Dispatcher, LevelIsTheMeterTimes32767Truncated) {
  auto instance = openProbe();
  instance->setParameter(0, 0.5f);
  EXPECT_EQ(instance->dispatch(zel::kRequestLevel), 16383);
  // A level far above full scale is limited, not wrapped.
  instance->setParameter(0, 1e30f);
  EXPECT_EQ(instance->dispatch(zel::kRequestLevel), 2147483647);
}

TEST(Dispatcher, IdentifyAnswersNvEfWhateverTheArguments) {
  auto instance = openProbe();
  EXPECT_EQ(instance->dispatch(zel::kRequestIdentify), 0x4E764566);
  char text[8] = {};
  EXPECT_EQ(instance->dispatch(zel::kRequestIdentify, -5, 99, text, 3.0f), 0x4E764566);
}

TEST(Dispatcher, SuspendOnZeroAndResumeOnAnyOtherValue) {
  auto instance = openProbe();
  instance->dispatch(zel::kRequestSuspendResume, 0, 0);
  instance->dispatch(zel::kRequestSuspendResume, 0, -1);
  instance->dispatch(zel::kRequestSuspendResume, 0, 7);
  EXPECT_EQ(instance->getParameter(probe::kReadSuspends), 1.0f);
  EXPECT_EQ(instance->getParameter(probe::kReadResumes), 2.0f);
}

TEST(Dispatcher, OpenSampleRateAndBlockSizeReachTheEffect) {
  auto instance = openProbe();
  EXPECT_EQ(instance->getParameter(probe::kReadSampleRate), 44100.0f);
  EXPECT_EQ(instance->getParameter(probe::kReadBlockSize), 1024.0f);
  instance->dispatch(zel::kRequestOpen);
  instance->setSampleRate(48000.0f);
  instance->setBlockSize(256);
  EXPECT_EQ(instance->getParameter(probe::kReadOpens), 1.0f);
  EXPECT_EQ(instance->getParameter(probe::kReadSampleRate), 48000.0f);
  EXPECT_EQ(instance->getParameter(probe::kReadBlockSize), 256.0f);
}

TEST(Dispatcher, UnknownRequestsAnswerZero) {
  auto instance = openProbe("ringwarp");
  for (int32_t opcode : {-1, 16, 17, 18, 20, 21, 23, 40, 1000, -100000})
    EXPECT_EQ(instance->dispatch(opcode, 3, 4, nullptr, 1.0f), 0) << opcode;
}

TEST(Capabilities, EachSetterTouchesOnlyItsOwnBit) {
  auto instance = openProbe();
  const int32_t before = instance->record().capabilityFlags;
  EXPECT_EQ(before, zel::kHasEditor);
  instance->setParameter(probe::kActCanMono, 1);
  instance->setParameter(probe::kActHasVu, 1);
  EXPECT_EQ(instance->record().capabilityFlags, zel::kHasEditor | zel::kCanMono | zel::kHasVu);
  instance->setParameter(probe::kActHasVu, 0);
  EXPECT_EQ(instance->record().capabilityFlags, zel::kHasEditor | zel::kCanMono);
  instance->setParameter(probe::kActHasClip, 1);
  instance->setParameter(probe::kActHasClip, 0);
  instance->setParameter(probe::kActCanMono, 0);
  EXPECT_EQ(instance->record().capabilityFlags, zel::kHasEditor);
  instance->setParameter(probe::kActNoEditor, 0);
  EXPECT_EQ(instance->record().capabilityFlags, 0);
}

TEST(HostQuestions, AutomationAppliesTheValueAndTellsTheHost) {
  auto instance = openProbe();
  instance->setParameter(probe::kActAutomate, 0.625f);
  EXPECT_EQ(instance->getParameter(0), 0.625f);
  const auto automations = instance->takeAutomations();
  ASSERT_EQ(automations.size(), 1u);
  EXPECT_EQ(automations[0].index, 0);
  EXPECT_EQ(automations[0].value, 0.625f);
}

TEST(HostQuestions, PinsCountAsConnectedWhenTheHostAnswersZero) {
  HostAnswers disconnected;
  disconnected.pinAnswer = 1;
  EXPECT_EQ(openProbe("panswirl")->getParameter(probe::kReadOutputConnected), 1.0f);
  EXPECT_EQ(openProbe("panswirl", disconnected)->getParameter(probe::kReadOutputConnected), 0.0f);
  EXPECT_EQ(openProbe("panswirl", disconnected)->getParameter(probe::kReadInputConnected), 0.0f);
}

TEST(HostQuestions, TheVersionIsTheHostsAnswer) {
  HostAnswers answers;
  answers.version = 2400;
  EXPECT_EQ(openProbe("panswirl", answers)->getParameter(probe::kReadMasterVersion), 2400.0f);
}

TEST(Texts, NamesLabelsAndDisplaysAreCutAt24Characters) {
  auto instance = openProbe();
  const WrittenText name = requestText(*instance, zel::kRequestParameterName, 4);
  EXPECT_EQ(name.text, std::string(probe::kLongName).substr(0, 24));
  EXPECT_FALSE(name.overran);
  EXPECT_EQ(requestText(*instance, zel::kRequestParameterName, 0).text, "float");
  EXPECT_EQ(requestText(*instance, zel::kRequestParameterLabel, 1).text, "dB");
}

TEST(Texts, ProgramNamesAreCutAtTheEffectsLength) {
  auto instance = openProbe();
  instance->setProgram(2);
  const WrittenText name = requestText(*instance, zel::kRequestGetProgramName, 0);
  EXPECT_EQ(name.text, std::string("program 2 of the probe").substr(0, probe::kProgramNameLength));
  EXPECT_FALSE(name.overran);
}

TEST(Texts, ATextTheEffectLeavesUnwrittenLeavesTheHostBufferUntouched) {
  auto instance = openProbe();
  EXPECT_FALSE(requestText(*instance, zel::kRequestParameterLabel, 0).touched);
  EXPECT_FALSE(requestText(*instance, zel::kRequestParameterName, 99).touched);
}

TEST(Texts, ANullBufferGetsNothingAndAnswersZero) {
  auto instance = openProbe();
  for (int32_t opcode : {zel::kRequestSetProgramName, zel::kRequestGetProgramName, zel::kRequestParameterLabel,
                         zel::kRequestParameterDisplay, zel::kRequestParameterName, zel::kRequestEditorRect})
    EXPECT_EQ(instance->dispatch(opcode, 1, 0, nullptr), 0) << opcode;
}

struct FormatCase {
  const char* variant;
  int parameter;
  float value;
  const char* text;
};

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, DisplayText) {
  const FormatCase& c = GetParam();
  auto instance = openProbe(c.variant);
  instance->setParameter(c.parameter, c.value);
  EXPECT_EQ(instance->parameterDisplay(c.parameter), c.text)
      << c.variant << " parameter " << c.parameter << " value " << c.value;
}

// Parameter 0 float2string, 1 dB2string, 2 Hz2string (samples), 3 ms2string (samples), 4 long2string.
INSTANTIATE_TEST_SUITE_P(
    DigitField, Formatting,
    ::testing::Values(
        FormatCase{"panswirl", 0, 0.0f, "0.000000"}, FormatCase{"panswirl", 0, -0.0f, "0.000000"},
        FormatCase{"panswirl", 0, 0.7f, "0.699999"}, FormatCase{"panswirl", 0, -0.7f, "-0.69999"},
        FormatCase{"panswirl", 0, 0.5f, "0.500000"}, FormatCase{"panswirl", 0, 12.5f, "12.50000"},
        FormatCase{"panswirl", 0, -3.25f, "-3.25000"}, FormatCase{"panswirl", 0, 1234567.0f, "1234567."},
        FormatCase{"panswirl", 0, 44100.0f, "44100.00"}, FormatCase{"panswirl", 0, 9999999.0f, "9999999."},
        FormatCase{"panswirl", 0, -999999.0f, "-999999."}, FormatCase{"panswirl", 0, 100000000.0f, " Huge!  "},
        FormatCase{"panswirl", 0, -10000000.0f, " Huge!  "}, FormatCase{"panswirl", 0, 0.0000001f, "0.000000"},
        // Eight-digit integer parts fill the field; the point is cut.
        FormatCase{"panswirl", 0, 12345678.0f, "12345678"}, FormatCase{"panswirl", 0, -1234567.0f, "-1234567"},
        FormatCase{"panswirl", 1, 1.0f, "0.000000"}, FormatCase{"panswirl", 1, 0.0f, "   -\xB0   "},
        FormatCase{"panswirl", 1, -1.0f, "   -\xB0   "}, FormatCase{"panswirl", 1, 0.5f, "-6.02059"},
        FormatCase{"panswirl", 2, 0.0f, "0.000000"}, FormatCase{"panswirl", 2, 441.0f, "100.0000"},
        FormatCase{"panswirl", 3, 44100.0f, "1000.000"}, FormatCase{"panswirl", 4, 42.0f, "     42"},
        FormatCase{"panswirl", 4, 99999992.0f, "99999992"}, FormatCase{"panswirl", 4, 100000000.0f, " Huge!  "},
        FormatCase{"panswirl", 4, -42.0f, "    -42"}, FormatCase{"ringwarp", 1, 0.0f, "  -oo   "},
        FormatCase{"ringwarp", 0, 0.7f, "0.699999"}));

INSTANTIATE_TEST_SUITE_P(
    Printf, Formatting,
    ::testing::Values(FormatCase{"filtrix", 0, 0.7f, "0.700000"}, FormatCase{"filtrix", 0, 0.0f, "0.000000"},
                      FormatCase{"filtrix", 0, 10000000.0f, " Max !  "},
                      FormatCase{"filtrix", 0, -1000000.0f, " Min !  "},
                      FormatCase{"filtrix", 0, 0.000001f, "0.000000"}, FormatCase{"filtrix", 0, 0.000002f, "2.000000"},
                      FormatCase{"filtrix", 0, -0.001f, "-0.00100"}, FormatCase{"filtrix", 0, -0.00002f, "-2.00000"},
                      FormatCase{"filtrix", 0, -0.000001f, "0.000000"}, FormatCase{"filtrix", 0, 1.0f, "1.000000"},
                      FormatCase{"filtrix", 0, 12.5f, "12.50000"}, FormatCase{"filtrix", 1, 0.0f, "   -\xB0   "},
                      FormatCase{"filtrix", 1, 1.0f, "0.000000"}, FormatCase{"filtrix", 4, 42.0f, "     42"}));

TEST(Formatting, TheFiltrixBuildDividesByTheTruncatedSampleRate) {
  auto filtrix = openProbe("filtrix");
  auto panswirl = openProbe("panswirl");
  for (auto* instance : {filtrix.get(), panswirl.get()}) {
    instance->setSampleRate(44100.9f);
    instance->setParameter(2, 1.0f);
  }
  EXPECT_EQ(filtrix->getParameter(probe::kReadSampleRate), 44100.0f);
  EXPECT_EQ(filtrix->parameterDisplay(2), "44100.00");
  EXPECT_EQ(panswirl->parameterDisplay(2), "44100.89");
}

TEST(Editor, RectangleOpenAndIdleReachTheEditor) {
  auto instance = openProbe();
  ERect* rect = nullptr;
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, probe::kEditorHeight);
  EXPECT_EQ(rect->right, probe::kEditorWidth);
  int window = 0;
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorOpen, 0, 0, &window), 1);
  EXPECT_EQ(instance->getParameter(probe::kReadParentWindow), 1.0f);
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorClose), 0);
}

TEST(Editor, TheBaseEditorHasNoRectangle) {
  auto instance = openProbe();
  instance->setParameter(probe::kActPlainEditor, 0);
  ERect sentinel{};
  ERect* rect = &sentinel;
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorRect, 0, 0, &rect), 0);
  EXPECT_EQ(rect, nullptr);
  EXPECT_EQ(instance->dispatch(zel::kRequestEditorOpen, 0, 0, &sentinel), 0);
}

TEST(Editor, WithoutAnEditorTheEditorRequestsAnswerZero) {
  auto instance = openProbe();
  instance->setParameter(probe::kActNoEditor, 0);
  zel::test::expectNoEditor(*instance);
}

TEST(Editor, UpdatesPostedBetweenTwoIdlesRunOnce) {
  auto instance = openProbe();
  instance->dispatch(zel::kRequestEditorIdle);
  EXPECT_EQ(instance->getParameter(probe::kReadUpdates), 0.0f) << "idle without a pending update does nothing";
  instance->setParameter(probe::kActPostUpdate, 0);
  instance->setParameter(probe::kActPostUpdate, 0);
  instance->dispatch(zel::kRequestEditorIdle);
  instance->dispatch(zel::kRequestEditorIdle);
  EXPECT_EQ(instance->getParameter(probe::kReadUpdates), 1.0f);
}

TEST(Editor, OnlyTheFiltrixBuildPassesRequests16To21ToItsEditor) {
  auto filtrix = openProbe("filtrix");
  auto ringwarp = openProbe("ringwarp");
  EXPECT_EQ(filtrix->dispatch(zel::kRequestEditorMouse, 3, 4), 3004);
  EXPECT_EQ(ringwarp->dispatch(zel::kRequestEditorMouse, 3, 4), 0);
  ERect area{0, 0, 55, 66};
  filtrix->dispatch(zel::kRequestEditorRedraw, 0, 0, &area);
  EXPECT_EQ(filtrix->getParameter(probe::kReadRedrawBottom), 55.0f);
  EXPECT_EQ(filtrix->dispatch(zel::kRequestEditor18, 0, 5), 0);
  EXPECT_EQ(filtrix->dispatch(zel::kRequestEditor20), 0);
  EXPECT_EQ(filtrix->dispatch(zel::kRequestEditor21), 0);
}

}  // namespace
