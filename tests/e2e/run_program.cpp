/*
 * Builds a shell command for the program, runs it to its end and hands back its exit code and
 * output. The three run methods differ only in the prefix they pass to runCommand, which quotes
 * the arguments and adds the data folder. A ProgramRun owns one temporary folder from construction
 * to destruction.
 */
#include "tests/e2e/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace fp::e2e {

namespace {
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // A single quote can't be escaped inside single quotes, so it closes them, adds \' and
    // reopens: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}
}  // namespace

ProgramRun::ProgramRun() {
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() / ("fp_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
}

ProgramRun::~ProgramRun() {
  std::error_code ec;
  // Setting FP_KEEP_E2E to any value keeps the folder for inspection. The error_code overload
  // reports a failed removal without throwing from the destructor.
  if (!std::getenv("FP_KEEP_E2E")) std::filesystem::remove_all(dir_, ec);
}

std::filesystem::path ProgramRun::write(const std::string& name, const std::string& text) const {
  const auto p = dir_ / name;
  // The temporary stream closes at the end of this statement, so the text is flushed before a run
  // reads the file.
  std::ofstream(p) << text;
  return p;
}

RunResult ProgramRun::runInFolder(const std::vector<std::string>& args) const {
  return runCommand("cd " + quote(dir_.string()) + " && ", args);
}

RunResult ProgramRun::run(const std::vector<std::string>& args) const { return runCommand("", args); }

RunResult ProgramRun::runInWindow(const std::vector<std::string>& args) const {
  // In a sanitizer build the leak check stays with the headless runs: SDL's X11 video and
  // D-Bus keep allocations past the end of the program that are theirs, not ours.
  return runCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" env -u SDL_VIDEODRIVER xvfb-run -a ", args);
}

RunResult ProgramRun::runCommand(const std::string& prefix, const std::vector<std::string>& args) const {
  std::string cmd = prefix + quote(FP_APP_PATH);
  for (auto& a : args) cmd += " " + quote(a);
  cmd += " --data-dir " + quote((dir_ / "data").string()) + " 2>&1";
  RunResult r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  // Reached only after reading to end of file, so the program can't block on a full pipe.
  const int status = ::pclose(p);
  // A death by signal follows the shell's convention: signal 11 gives 139.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::optional<nlohmann::json> ProgramRun::readJson(const std::string& name) const {
  std::ifstream in(dir_ / name);
  if (!in) return std::nullopt;
  try {
    return nlohmann::json::parse(in);
  } catch (...) {
    return std::nullopt;
  }
}

// The result points into dump, so dump must outlive it.
const nlohmann::json* findNode(const nlohmann::json& dump, const std::string& path) {
  for (auto& n : dump["nodes"])
    if (n["path"] == path) return &n;
  return nullptr;
}

bool logHas(const nlohmann::json& dump, const std::string& text) {
  for (auto& l : dump["log"])
    if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
  return false;
}

}  // namespace fp::e2e
