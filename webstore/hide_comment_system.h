// HideCommentSystem: shows and hides the whole comment system (the node holding the
// comments) and its controls. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/input/callback_context.h"

namespace fp {

class Registry;

class HideCommentSystem : public Component {
 public:
  bool commentsActive = true;
  bool commentsUIActive = true;
  Ref<Node> commentObject;
  std::vector<Ref<Node>> commentUI;

  void Toggle();
  void ToggleUI();
  // The desktop key: Toggle once per press.
  void OnToggleCommentSystem(const InputCallbackContext& c) {
    if (c.performed()) Toggle();
  }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
};

void registerHideCommentSystem(Registry& r);

}  // namespace fp
