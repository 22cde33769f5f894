// The built fluchtpunkt-store program, run as a child process with its output in a file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fp::store::test {

class StoreProcess {
 public:
  // Starts the program with these arguments; its stdout and stderr go to `output`.
  StoreProcess(const std::vector<std::string>& args, std::filesystem::path output);
  ~StoreProcess();
  StoreProcess(const StoreProcess&) = delete;
  StoreProcess& operator=(const StoreProcess&) = delete;

  // Polls until something accepts connections on the port, or the program has ended.
  bool waitForPort(int port, int timeoutMs = 10000);
  // SIGTERM, then the exit code.
  int stop();
  // Waits for the program to end by itself (at most timeoutMs, then it is killed); the exit code.
  int waitForExit(int timeoutMs = 10000);
  std::string output() const;

 private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::filesystem::path output_;
};

}  // namespace fp::store::test
