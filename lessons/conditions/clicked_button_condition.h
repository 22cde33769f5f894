// ClickedButtonCondition: done when the learner clicks a UI button. It stops listening
// to the button after the first report, so later clicks report nothing more.
// A button inside a template's copy (a window's preset button) has no id of the scene's
// own: CheckedButton then names the copy and buttonPath the button's path below it. Some
// parts are made only when first shown (a chooser's colour dots): a path that leads
// nowhere yet is looked for again each frame while the task runs.
#pragma once

#include <string>

#include "lessons/condition.h"
#include "platform/core/subscription.h"

namespace fp {

class ClickedButtonCondition : public Condition {
 public:
  Ref<Node> CheckedButton;  // the node carrying the button
  std::string buttonPath;   // when set: the button is the node at this path below CheckedButton

  // The node watched: CheckedButton, or the node at buttonPath below it (nullptr when missing).
  Node* watchedButton() const;

  void SetStartValues() override;
  void RemoveListener();
  // Waiting for the button at buttonPath to be made.
  bool waitingForButton() const { return waiting_; }

 protected:
  void update(float dt) override;
  void StopWatching() override;

 private:
  void watch(Node& button);

  bool waiting_ = false;
  Subscription click_;
  uint64_t onReport_ = 0;
};

}  // namespace fp
