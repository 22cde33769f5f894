// ScenesManager: the scene menu. When it first becomes active it makes one button per
// entry of `SceneList` from `ButtonPrefab`, under its own node, stepped by `offset`, with
// the entry's displayed name on the button's first label; a click replaces the running
// scene by the entry's scene (at the end of the frame, as LoadScene does).
//
// The buttons are its own: it destroys them when it goes. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class Registry;

struct SceneNames {
  std::string SceneName;      // the scene as the program knows it (content/scenes/<name>.scene.json)
  std::string DisplayedName;  // the button's label
};

class ScenesManager : public Component {
 public:
  std::vector<SceneNames> SceneList;
  TemplateRef ButtonPrefab;
  Vec2 offset{0, 0};
  float ScaleFactor = 1;
  Vec2 size{0, 0};

  // Replaces the running scene by entry `i` of SceneList; an index outside it is refused.
  void LoadScene(int i);

  // The buttons made, in list order.
  const std::vector<Ref<Node>>& buttons() const { return buttons_; }

 protected:
  void onStart() override;
  void onDestroy() override;

 private:
  std::vector<Ref<Node>> buttons_;
  std::vector<Subscription> clicks_;
};

void registerScenesManager(Registry& r);

}  // namespace fp
