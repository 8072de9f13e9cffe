// A program a test runs beside itself (native only): in a process group of its own, its output
// and errors going to a file, its standard input a pipe the test holds open (some programs end at
// the end of their input). Ending the object ends the program if it still runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zel::test {

class ChildProcess {
 public:
  // Starts argv[0] (found on PATH when it has no slash) with the environment of the test, the
  // entries of `environment` ("NAME=value") first; started() tells whether it could.
  ChildProcess(const std::vector<std::string>& argv, const std::string& log,
               const std::vector<std::string>& environment = {});
  ~ChildProcess() { stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  bool running();
  // Writes one empty line to its standard input.
  void sendLine();
  // Closes its standard input: the program reads to the end of it.
  void closeInput();
  // Waits for the end at most so long; true when it came.
  bool waitForEnd(double seconds);
  // The exit status once it ended (128 + the signal when a signal ended it), else -1.
  int exitCode() const { return exitCode_; }
  // Closes its input, asks its group to end, and ends the group after five seconds if it does not.
  void stop();
  // What it has written so far.
  std::string output() const;

 private:
  std::string log_;
  pid_t pid_ = -1;
  int input_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
};

}  // namespace zel::test
