// How the fuzz targets speak: a trace of each step when ZEL_FUZZ_TRACE=1 (for replaying a
// finding), and a finding, which ends the run with one line so that libFuzzer keeps the input.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zel::fuzz {

inline bool tracing = false;

// Reads ZEL_FUZZ_TRACE once, at the target's initialisation.
inline void startTracing() {
  const char* trace = std::getenv("ZEL_FUZZ_TRACE");
  tracing = trace != nullptr && std::string(trace) == "1";
}

inline void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void trace(const char* format, ...) {
  if (!tracing) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}

// A value in a trace or a finding: enough digits to tell any two floats apart.
inline std::string describe(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

[[noreturn]] inline void finding(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace zel::fuzz
