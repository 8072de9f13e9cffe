// What the bundles declare as lv2:hardRTCapable must hold: run allocates nothing, frees nothing,
// takes no lock and makes no system call. The test runs each plug-in on a thread of its own with
// traps for all four: this program replaces the allocator's entry points and pthread_mutex_lock
// with counting ones, and the thread's seccomp filter turns every system call into a signal that
// is counted. Every control changes in every block, the host's tempo and the follow toggle
// change, and another thread reports editor automations meanwhile, so that each path of run is
// taken under the traps.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <thread>

#include "tests/framework/probe_protocol.h"
#include "tests/lv2/lv2_test_support.h"

namespace {

thread_local bool trapping = false;
thread_local bool preparing = false;
std::atomic<int> allocations{0};
std::atomic<int> locks{0};
std::atomic<int> systemCallsInRun{0};
std::atomic<int> firstSystemCallInRun{-1};
std::atomic<int> systemCallsOutside{0};

}  // namespace

// The allocator and the lock, counting while the thread runs the plug-in.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void __libc_free(void* memory);

void* malloc(size_t size) {
  if (trapping) ++allocations;
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  if (trapping) ++allocations;
  return __libc_calloc(count, size);
}
void* realloc(void* memory, size_t size) {
  if (trapping) ++allocations;
  return __libc_realloc(memory, size);
}
void free(void* memory) {
  if (trapping && memory) ++allocations;
  __libc_free(memory);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Lock = int (*)(pthread_mutex_t*);
  static std::atomic<Lock> real{nullptr};
  Lock lock = real.load();
  if (lock == nullptr) {
    lock = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    real.store(lock);
  }
  if (trapping) ++locks;
  return lock(mutex);
}
}

namespace {

using zel::lv2test::Host;

// A system call on the trapped thread: counted and answered with ENOSYS instead of made.
void onSystemCall(int, siginfo_t* info, void* context) {
  if (trapping) {
    int none = -1;
    firstSystemCallInRun.compare_exchange_strong(none, info->si_syscall);
    ++systemCallsInRun;
  } else if (preparing) {
    ++systemCallsOutside;
  }
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RAX] = -ENOSYS;
}

// Every system call of this thread from now on traps, but the return from the signal handler
// and the thread's own end.
bool trapSystemCalls() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigreturn, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_exit, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_exit_group, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

struct Trapped {
  bool systemCallsTrapped = false;
  int allocations = 0, locks = 0, systemCalls = 0, firstSystemCall = -1, systemCallsOutside = 0;
};

// `blocks` blocks of the host's instance on a thread of its own under the traps; before each
// (outside the traps) `prepare` sets what the block brings.
template <typename Prepare>
Trapped runTrapped(Host& host, int blocks, uint32_t frames, Prepare prepare) {
  allocations = 0;
  locks = 0;
  systemCallsInRun = 0;
  firstSystemCallInRun = -1;
  systemCallsOutside = 0;
  Trapped result;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    // The thread's allocator arena is made now, so that an allocation in run is counted
    // rather than failing for want of the system calls that would make it.
    free(malloc(64));
    result.systemCallsTrapped = trapSystemCalls();
    preparing = true;
    for (int block = 0; block < blocks; ++block) {
      prepare(block);
      host.prepareBlock();
      trapping = true;
      host.runPrepared(frames);
      trapping = false;
    }
    // The thread's end makes system calls of its own, answered ENOSYS but for exit.
    preparing = false;
    done = true;
  });
  audio.join();
  result.allocations = allocations;
  result.locks = locks;
  result.systemCalls = systemCallsInRun;
  result.firstSystemCall = firstSystemCallInRun;
  result.systemCallsOutside = systemCallsOutside;
  EXPECT_TRUE(done.load());
  return result;
}

class RealTime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    struct sigaction action = {};
    action.sa_sigaction = onSystemCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSYS, &action, nullptr);
  }
};

void expectNothingTrapped(const Trapped& trapped, const std::string& what) {
  EXPECT_TRUE(trapped.systemCallsTrapped) << what << ": the thread's seccomp filter could not be set";
  EXPECT_EQ(trapped.allocations, 0) << what << ": run allocated or freed memory";
  EXPECT_EQ(trapped.locks, 0) << what << ": run took a lock";
  EXPECT_EQ(trapped.systemCalls, 0) << what << ": run made system calls, the first number " << trapped.firstSystemCall;
  EXPECT_EQ(trapped.systemCallsOutside, 0) << what << ": the test's own preparation made system calls";
}

// The claim comes from the description: the four effects' make it, the probe's does not.
TEST(HardRealTime, OnlyABundleWhoseDescriptionSaysSoDeclaresIt) {
  std::vector<std::pair<std::string, std::string>> plugins = {
      {zel::lv2test::fixtureBundlePath("probe"), "urn:zel:probe"}};
  for (const auto& effect : zel::lv2test::effects())
    plugins.push_back({zel::lv2test::bundlePath(effect.name), effect.uri});
  for (const auto& [bundle, uri] : plugins) {
    zel::lv2test::World world({bundle});
    const LilvPlugin* plugin = world.plugin(uri);
    ASSERT_NE(plugin, nullptr) << uri;
    LilvNode* hardRealTime = lilv_new_uri(world.get(), LV2_CORE__hardRTCapable);
    EXPECT_EQ(lilv_plugin_has_feature(plugin, hardRealTime), uri != "urn:zel:probe") << uri;
    lilv_node_free(hardRealTime);
  }
}

TEST_F(RealTime, RunOfEveryEffectAllocatesLocksAndCallsTheSystemForNothing) {
  constexpr int kBlocks = 400;
  constexpr uint32_t kFrames = 256;
  for (const auto& effect : zel::lv2test::effects()) {
    zel::lv2test::World world({zel::lv2test::bundlePath(effect.name)});
    auto host = Host::open(world, effect.uri, {48000.0, static_cast<int32_t>(kFrames), 8192});
    ASSERT_TRUE(host) << effect.name;
    for (const char* symbol : {"in", "in_left", "in_right"}) {
      if (!host->hasPort(symbol)) continue;
      auto& samples = host->audio(symbol);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.05f * static_cast<float>(i));
    }
    host->activate();
    const auto inputs = host->controlInputs();
    const Trapped trapped = runTrapped(*host, kBlocks, kFrames, [&](int block) {
      // Every control somewhere new in its range, a new host tempo now and then.
      for (size_t i = 0; i < inputs.size(); ++i) {
        const float share = std::fmod(0.37f * static_cast<float>(block) + 0.11f * static_cast<float>(i), 1.0f);
        host->controlAt(inputs[i].port) = inputs[i].minimum + share * (inputs[i].maximum - inputs[i].minimum);
      }
      if (block % 7 == 0) host->sendTempo(60.0 + block * 0.73);
    });
    expectNothingTrapped(trapped, effect.name);
    host->deactivate();
  }
}

TEST_F(RealTime, RunAllocatesNothingWhileAnEditorReportsAutomations) {
  zel::lv2test::World world({zel::lv2test::fixtureBundlePath("probe")});
  auto host = Host::open(world, "urn:zel:probe");
  ASSERT_TRUE(host);
  AEffect* record = host->record();
  host->activate();
  std::atomic<bool> stop{false};
  std::thread editor([&] {
    for (int i = 0; !stop; ++i) record->setParameter(record, probe::kActAutomate, static_cast<float>(i % 100) * 0.01f);
  });
  const Trapped trapped = runTrapped(*host, 2000, 64, [](int) {});
  stop = true;
  editor.join();
  expectNothingTrapped(trapped, "probe");
}

}  // namespace
