// The host library's registry of records, which its callback uses to find an instance, under the
// two moments that threads make hard: a plug-in reporting a moved control while the host closes
// the instance, and a `main` on another thread getting the address of a record being closed.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/test_support.h"

namespace {

using zel::host::HostAnswers;
using zel::host::PluginInstance;
using zel::host::PluginLibrary;

// The callback used the instance it found after letting go of the registry, so a close on another
// thread could destroy the instance under it. Under ThreadSanitizer the report is not left to
// timing: the close follows the report without any ordering a lock would give, so the sanitizer
// sees the report's write and the close's destruction of the same storage unordered.
TEST(Registry, AReportDuringACloseOnAnotherThreadTouchesNoInstanceThatIsGone) {
  for (int round = 0; round < 20; ++round) {
    auto instance = zel::test::openInstance(zel::test::pluginPath("panswirl"));
    AEffect* record = &instance->record();
    std::atomic<bool> reported{false};
    std::thread plugin([&] {
      zel::host::hostCallback(record, zel::kHostAutomate, 1, 0, nullptr, 0.5f);
      reported.store(true, std::memory_order_relaxed);
    });
    while (!reported.load(std::memory_order_relaxed)) std::this_thread::yield();
    instance.reset();
    plugin.join();
  }
}

std::shared_ptr<PluginLibrary> reusingLibrary;
std::unique_ptr<PluginInstance> madeDuringTheClose;

// A `main` while the first instance's close runs, on the same address.
void makeAnotherInstance() {
  HostAnswers answers;
  answers.version = 77;
  madeDuringTheClose = PluginInstance::create(reusingLibrary, answers);
}

// The host unregistered a record only after the plug-in had freed it; an instance that `main`
// made on the same address in between was unregistered with it, and the host heard nothing of
// it from then on.
TEST(Registry, AnInstanceMadeOnTheAddressOfOneBeingClosedStaysRegistered) {
  const std::string path = zel::test::fixturePath("reused_record");
  reusingLibrary = PluginLibrary::open(path);
  std::string error;
  const zel::platform::DynamicLibrary hooks = zel::platform::DynamicLibrary::load(path, error);
  ASSERT_TRUE(hooks.loaded()) << error;
  auto setCloseHook = reinterpret_cast<void (*)(void (*)())>(hooks.symbol("setCloseHook"));
  ASSERT_NE(setCloseHook, nullptr);

  auto first = PluginInstance::create(reusingLibrary);
  AEffect* address = &first->record();
  setCloseHook(makeAnotherInstance);
  first->close();
  setCloseHook(nullptr);
  ASSERT_TRUE(madeDuringTheClose);
  ASSERT_EQ(&madeDuringTheClose->record(), address) << "the fixture reuses its one record";

  madeDuringTheClose->setParameter(2, 0.25f);
  const std::vector<zel::host::Automation> heard = madeDuringTheClose->takeAutomations();
  ASSERT_EQ(heard.size(), 1u) << "the second instance's report reached no instance";
  EXPECT_EQ(heard[0].index, 2);
  EXPECT_EQ(heard[0].value, 0.25f);
  EXPECT_EQ(zel::host::hostCallback(address, zel::kHostVersion, 0, 0, nullptr, 0.0f), 77)
      << "the second instance's answers";
  madeDuringTheClose.reset();
  first.reset();
  reusingLibrary.reset();
}

}  // namespace
