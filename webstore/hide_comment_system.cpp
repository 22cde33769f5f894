/*
 * Shows and hides the comment node and its controls by pushing two flags into node active states.
 * Toggle drives both from commentsActive, while ToggleUI drives only the controls from
 * commentsUIActive. References that resolve to null are skipped.
 */
#include "webstore/hide_comment_system.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace fp {

void HideCommentSystem::onStart() {
  // ToggleUI flips the flag again, so this pre-flip cancels out and the controls start in the
  // configured state: true becomes false here, then true again as it is applied.
  commentsUIActive = !commentsUIActive;
  ToggleUI();
}

void HideCommentSystem::Toggle() {
  commentsActive = !commentsActive;
  if (Node* n = commentObject.get()) n->setActive(commentsActive);
  for (const auto& ui : commentUI)
    if (Node* n = ui.get()) n->setActive(commentsActive);
}

void HideCommentSystem::ToggleUI() {
  commentsUIActive = !commentsUIActive;
  for (const auto& ui : commentUI)
    if (Node* n = ui.get()) n->setActive(commentsUIActive);
}

void HideCommentSystem::dumpState(nlohmann::json& out) const {
  out["commentsActive"] = commentsActive;
  out["commentsUIActive"] = commentsUIActive;
}

void registerHideCommentSystem(Registry& r) {
  r.add<HideCommentSystem>("HideCommentSystem")
      .setting("commentsActive", &HideCommentSystem::commentsActive)
      .setting("commentsUIActive", &HideCommentSystem::commentsUIActive)
      .setting("commentObject", &HideCommentSystem::commentObject)
      .setting("commentUI", &HideCommentSystem::commentUI)
      .op("Toggle", &HideCommentSystem::Toggle)
      .op("ToggleUI", &HideCommentSystem::ToggleUI)
      .op("OnToggleCommentSystem", &HideCommentSystem::OnToggleCommentSystem);
}

}  // namespace fp
