// LaunchOptions: what the command line chose for this run, as a service the scene's
// components can read (the language the learner asked for, the web store address).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "course/types.h"
#include "platform/core/world.h"

namespace fp {

class LaunchOptions : public Service {
 public:
  // The language from the command line or, without one, the stored preference.
  std::optional<Language> language;
  std::string storeUrl = "http://127.0.0.1:8787/";
  std::filesystem::path dataDir;
  bool headless = false;
};

}  // namespace fp
