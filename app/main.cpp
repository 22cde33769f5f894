// fluchtpunkt: the course. See `fluchtpunkt --help`.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"

namespace {

// Prints the scene names in sorted order, since the directory iterator gives no fixed order. The
// error code overload makes a folder that cannot be opened look empty instead of throwing.
int listScenes() {
  const std::filesystem::path dir = fp::app::resolveContentRoot() / "scenes";
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string f = e.path().filename().string();
    const std::string suffix = ".scene.json";
    // The name must be longer than the suffix, so main_menu.scene.json gives main_menu and a bare
    // .scene.json is left out.
    if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(f.substr(0, f.size() - suffix.size()));
  }
  std::sort(names.begin(), names.end());
  for (auto& n : names) std::cout << n << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  fp::app::Options options;
  // The whole line is parsed before help is looked at, so a bad argument beats --help and ends
  // with 2.
  if (auto err = fp::app::parseOptions(args, options)) {
    std::cerr << "fluchtpunkt: argument " << err->position << ": " << err->message << "\n"
              << fp::app::usageText();
    return 2;
  }
  if (options.help) {
    std::cout << fp::app::usageText();
    return 0;
  }
  if (options.listScenes) return listScenes();
  return fp::app::runProgram(options);
}
