#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/system.h"

namespace zel::platform {

namespace {

std::string lastErrorText() {
  char text[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, text,
                 sizeof text, nullptr);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(GetLastError()) : message;
}

// One argument of a command line, quoted so that the child's runtime splits it back exactly.
void appendQuoted(std::string& line, const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
    line += argument;
    return;
  }
  line += '"';
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"')
      line.append(backslashes * 2 + 1, '\\');
    else
      line.append(backslashes, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, '\\');
  line += '"';
}

}  // namespace

DynamicLibrary::~DynamicLibrary() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

DynamicLibrary DynamicLibrary::load(const std::string& path, std::string& error) {
  DynamicLibrary library;
  // Errors are reported by the caller, not in a message box.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  library.handle_ = LoadLibraryA(path.c_str());
  SetErrorMode(previous);
  if (!library.handle_) error = lastErrorText();
  return library;
}

void* DynamicLibrary::symbol(const char* name) const {
  if (!handle_) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

namespace {
volatile LONG inputLineArrived = 0;

DWORD WINAPI watchStandardInput(void*) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char byte = 0;
  DWORD got = 0;
  while (ReadFile(input, &byte, 1, &got, nullptr) && got == 1)
    if (byte == '\n' || byte == '\r') {
      InterlockedExchange(&inputLineArrived, 1);
      return 0;
    }
  // The end of a pipe's input (its writer gone) or of the console's (Ctrl-Z); NUL, a file and no
  // input at all have none.
  DWORD mode = 0;
  const DWORD type = GetFileType(input);
  if (type == FILE_TYPE_PIPE || (type == FILE_TYPE_CHAR && GetConsoleMode(input, &mode)))
    InterlockedExchange(&inputLineArrived, 1);
  return 0;
}
}  // namespace

bool standardInputLineOrEnd() {
  static const bool watching = [] {
    const HANDLE watcher = CreateThread(nullptr, 0, watchStandardInput, nullptr, 0, nullptr);
    if (watcher != nullptr) CloseHandle(watcher);
    return watcher != nullptr;
  }();
  return watching && InterlockedCompareExchange(&inputLineArrived, 0, 0) != 0;
}

double monotonicSeconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

ProcessResult runProcess(const std::vector<std::string>& argv, double timeoutSeconds) {
  ProcessResult result;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    result.output = "cannot create a pipe: " + lastErrorText();
    return result;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE nul =
      CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);

  std::string line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i) line += ' ';
    appendQuoted(line, argv[i]);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  // A job object takes whatever the child starts with it when the time runs out.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  const BOOL created = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                                      &startup, &process);
  CloseHandle(writeEnd);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!created) {
    result.output = "cannot run " + argv[0] + ": " + lastErrorText();
    CloseHandle(readEnd);
    if (job) CloseHandle(job);
    return result;
  }
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  result.started = true;

  const double deadline = timeoutSeconds > 0 ? monotonicSeconds() + timeoutSeconds : 0;
  char buffer[4096];
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;  // closed: the child is done
    if (available > 0) {
      DWORD got = 0;
      if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
      result.output.append(buffer, got);
      continue;
    }
    if (deadline > 0 && monotonicSeconds() > deadline) {
      result.timedOut = true;
      if (job) TerminateJobObject(job, 1);
      TerminateProcess(process.hProcess, 1);
      break;
    }
    if (WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0) {
      // Collect what is still in the pipe, then stop.
      while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD got = 0;
        if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
        result.output.append(buffer, got);
      }
      break;
    }
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // Exception codes (0xC0000005 and the like) mark a crash.
  result.crashed = !result.timedOut && (code & 0xC0000000u) == 0xC0000000u;
  result.exitCode = static_cast<int>(code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readEnd);
  if (job) CloseHandle(job);
  return result;
}

std::string executablePath() {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length);
}

uint32_t processId() { return GetCurrentProcessId(); }

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
  const double giveUp = monotonicSeconds() + 2.0;
  for (;;) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD code = GetLastError();
    const bool heldForAMoment =
        code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
    if (!heldForAMoment || monotonicSeconds() >= giveUp) {
      SetLastError(code);
      error = lastErrorText();
      return false;
    }
    Sleep(10);
  }
}

bool stderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

void prepareConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
}

}  // namespace zel::platform

namespace zel::platform {

namespace {

LONG WINAPI endOnUnhandledException(EXCEPTION_POINTERS* exception) {
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void endProcessOnCrash() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(endOnUnhandledException);
}

std::string crashName(int code) {
  const auto named = [code](const char* name) {
    char text[80];
    std::snprintf(text, sizeof text, "%s 0x%08X", name, static_cast<unsigned>(code));
    return std::string(text);
  };
  switch (static_cast<DWORD>(code)) {
    case EXCEPTION_ACCESS_VIOLATION:
      return named("access violation");
    case EXCEPTION_STACK_OVERFLOW:
      return named("stack overflow");
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return named("integer division by zero");
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return named("illegal instruction");
    case EXCEPTION_PRIV_INSTRUCTION:
      return named("privileged instruction");
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
      return named("floating-point exception");
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return named("array bounds exceeded");
    case EXCEPTION_IN_PAGE_ERROR:
      return named("in-page error");
    case 0xC0000409u:
      return named("stack buffer overrun");
    case 0xC0000374u:
      return named("heap corruption");
    default:
      return named("exception");
  }
}

}  // namespace zel::platform
