// Runs the fluchtpunkt program in a fresh data folder and collects what it wrote.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fp::e2e {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file(const std::string& name) const { return dir_ / name; }
  // Writes a file into the run's folder (scripts, scenes).
  std::filesystem::path write(const std::string& name, const std::string& text) const;
  // Runs the program with these arguments plus --data-dir <dir>/data.
  RunResult run(const std::vector<std::string>& args) const;
  // The same, started in the run's folder, so relative paths in the arguments land there.
  RunResult runInFolder(const std::vector<std::string>& args) const;
  // The same in a window on a virtual X server (xvfb-run), SDL's own video driver chosen.
  RunResult runInWindow(const std::vector<std::string>& args) const;
  std::optional<nlohmann::json> readJson(const std::string& name) const;

 private:
  RunResult runCommand(const std::string& prefix, const std::vector<std::string>& args) const;
  std::filesystem::path dir_;
};

// Reading a state dump: a node by its path (nullptr when absent), and whether a log line
// contains a text.
const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& path);
bool logHas(const nlohmann::json& dump, const std::string& text);

}  // namespace fp::e2e
