// What the host side needs of the operating system besides windows: loading a library,
// running a child process, and facts about the console. One interface, one implementation per
// backend (POSIX in the native build, Win32 in zelhost.exe).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::platform {

// A loaded shared library. Unloads when destroyed.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library at `path`; on failure returns an empty object and sets `error`.
  static DynamicLibrary load(const std::string& path, std::string& error);

  bool loaded() const { return handle_ != nullptr; }
  // The address of an exported symbol, or null.
  void* symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

struct ProcessResult {
  bool started = false;   // false: the program could not be run at all (see `output`)
  bool timedOut = false;  // killed after the time limit
  bool crashed = false;   // ended by a signal or an unhandled exception
  int exitCode = 0;       // the exit status, or the signal / exception code when crashed
  std::string output;     // standard output and standard error, interleaved
};

// Runs a program with the arguments (argv[0] is the program), waits for it at most
// `timeoutSeconds` (0 waits forever) and collects what it printed.
ProcessResult runProcess(const std::vector<std::string>& argv, double timeoutSeconds);

// From now on a crash ends this process at once, so that its parent sees the crash: no error
// box and no debugger on Windows (the exit code is the exception code), no core file elsewhere.
void endProcessOnCrash();

// The name of what ended a crashed child: its signal, or its exception code on Windows
// ("SIGSEGV", "access violation 0xC0000005").
std::string crashName(int code);

// The running program's own file.
std::string executablePath();

// The running process's identifier, unique among the processes running at the same time.
uint32_t processId();

// Renames the file `from` onto `to`, replacing `to` when it exists; on failure returns false and
// sets `error`. On Windows a replace refused because another process holds the target for a
// moment (a second writer renaming onto it, a reader, a virus scanner) is tried again for up to
// two seconds; elsewhere the rename is atomic and never refused for that.
bool replaceFile(const std::string& from, const std::string& to, std::string& error);

// True when standard error is an interactive terminal (progress bars go there).
bool stderrIsTerminal();

// Makes standard output and error binary and UTF-8, so that what is printed reaches a pipe or
// a terminal byte for byte.
void prepareConsole();

// Seconds on a monotonic clock.
double monotonicSeconds();

// Whether, since the first call (which starts a thread that reads it), standard input has given
// a whole line (Enter in a terminal) or come to its end: Ctrl-D in a terminal, or the writer of a
// pipe gone. Input with nothing behind it (/dev/null, NUL, none at all) has no end to wait for,
// so that a program started without a terminal waits for its window alone. For a program that
// waits for its user in a window and on the terminal alike.
bool standardInputLineOrEnd();

}  // namespace zel::platform
