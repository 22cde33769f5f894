// InitStatus: switches scene nodes off when the scene starts and on or off whenever a
// lesson that references it is (re)started. Main thread only.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace fp {

class Node;

class InitStatus : public Component {
 public:
  std::vector<Ref<Node>> inactiveObjectAtStart;
  std::vector<Ref<Node>> inactiveObjectAtDialogStart;
  std::vector<Ref<Node>> activeObjectAtDialogStart;
  Event<> onStartEvent;

  void InitStart();
  void InitDialogStart();  // a node in both lists ends active

 protected:
  void onStart() override { InitStart(); }
};

}  // namespace fp
