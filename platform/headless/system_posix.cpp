#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/system.h"

namespace zel::platform {

DynamicLibrary::~DynamicLibrary() {
  if (handle_) dlclose(handle_);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) dlclose(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

DynamicLibrary DynamicLibrary::load(const std::string& path, std::string& error) {
  DynamicLibrary library;
  // A path without a slash would be searched for on the library path; the user means a file.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  library.handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle_) {
    const char* reason = dlerror();
    error = reason ? reason : "cannot load the library";
  }
  return library;
}

void* DynamicLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

namespace {
std::atomic<bool> inputLineArrived{false};

void* watchStandardInput(void*) {
  char byte = 0;
  ssize_t got = 0;
  while ((got = read(0, &byte, 1)) == 1 || (got < 0 && errno == EINTR))
    if (got == 1 && byte == '\n') {
      inputLineArrived = true;
      return nullptr;
    }
  // The end of a terminal's or a pipe's input; /dev/null and a closed descriptor have none.
  struct stat input {};
  if (got == 0 && (isatty(0) != 0 || (fstat(0, &input) == 0 && (S_ISFIFO(input.st_mode) || S_ISSOCK(input.st_mode)))))
    inputLineArrived = true;
  return nullptr;
}
}  // namespace

bool standardInputLineOrEnd() {
  static const bool watching = [] {
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, watchStandardInput, nullptr) != 0) return false;
    pthread_detach(watcher);
    return true;
  }();
  return watching && inputLineArrived;
}

double monotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

ProcessResult runProcess(const std::vector<std::string>& argv, double timeoutSeconds) {
  ProcessResult result;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    result.output = std::string("cannot create a pipe: ") + std::strerror(errno);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that a time-out ends the child and whatever it started.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    result.output = "cannot run " + argv[0] + ": " + std::strerror(spawned);
    return result;
  }
  result.started = true;

  const double deadline = timeoutSeconds > 0 ? monotonicSeconds() + timeoutSeconds : 0;
  char buffer[4096];
  for (;;) {
    int waitMs = -1;
    if (deadline > 0) {
      const double left = deadline - monotonicSeconds();
      if (left <= 0) {
        result.timedOut = true;
        kill(-child, SIGKILL);
        break;
      }
      waitMs = static_cast<int>(left * 1000) + 1;
    }
    pollfd reader{pipeEnds[0], POLLIN, 0};
    const int ready = poll(&reader, 1, waitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(pipeEnds[0]);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.crashed = !result.timedOut;
    result.exitCode = WTERMSIG(status);
  }
  return result;
}

std::string executablePath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  path[length] = '\0';
  return path;
}

uint32_t processId() { return static_cast<uint32_t>(getpid()); }

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

bool stderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

void prepareConsole() {}

}  // namespace zel::platform

namespace zel::platform {

void endProcessOnCrash() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

std::string crashName(int code) {
  switch (code) {
    case SIGSEGV:
      return "SIGSEGV, a bad memory access";
    case SIGBUS:
      return "SIGBUS, a bad memory access";
    case SIGABRT:
      return "SIGABRT, an abort";
    case SIGFPE:
      return "SIGFPE, an arithmetic fault";
    case SIGILL:
      return "SIGILL, an illegal instruction";
    case SIGTRAP:
      return "SIGTRAP, a trap";
    case SIGKILL:
      return "SIGKILL";
    default:
      return "signal " + std::to_string(code);
  }
}

}  // namespace zel::platform
