// The program's command line: parsed into Options, or an error naming the argument.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "course/types.h"

namespace fp::app {

struct Options {
  bool help = false;
  bool listScenes = false;
  std::string scene = "main_menu";  // the course opens on its menu
  std::optional<MyDeviceType> device;
  std::optional<Language> language;
  std::optional<std::filesystem::path> dataDir;
  std::string storeUrl = "http://127.0.0.1:8787/";
  bool headless = false;
  bool verbose = false;  // the console shows information lines too, not only warnings
  int width = 1280;
  int height = 720;
  std::optional<double> fixedDt;
  std::optional<long> frames;
  std::optional<std::filesystem::path> inputScript;
  std::optional<std::filesystem::path> screenshot;
  std::optional<std::filesystem::path> dumpState;
};

struct OptionsError {
  int position;  // 1-based index of the argument at fault
  std::string message;
};

// Parses argv[1..]; on error returns the position and what is wrong.
std::optional<OptionsError> parseOptions(const std::vector<std::string>& args, Options& out);
std::string usageText();
// The data folder: --data-dir, else $XDG_DATA_HOME/fluchtpunkt, else ~/.local/share/fluchtpunkt.
std::filesystem::path resolveDataDir(const Options& o);
// The packaged content: $FLUCHTPUNKT_CONTENT, else the source tree's content/.
std::filesystem::path resolveContentRoot();

}  // namespace fp::app
