// LoadScene: a single button's way to another scene, or out of the program. Load
// replaces the running scene (with all its nodes) by `SceneName` at the end of the
// frame; Quit logs "Quitting" and ends the program. Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace fp {

class Registry;

class LoadScene : public Component {
 public:
  std::string SceneName;

  void Load();
  void Quit();
};

void registerLoadScene(Registry& r);

}  // namespace fp
