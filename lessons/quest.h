// Quest, QuestGiver and MiniGame: small pieces without lesson logic. A Quest is a plain
// record; a QuestGiver holds one and the window that would show it; a MiniGame moves
// its node along x with the "Horizontal" input axis. Main thread only.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;

struct Quest {
  bool isActive = false;
  bool isFinished = false;
  std::string description;
};

class QuestGiver : public Component {
 public:
  Quest quest;
  Ref<Node> QuestWindow;

  void OpenQuestWindow() {}  // bindable, no effect by design
};

class MiniGame : public Component {
 public:
  float speed() const { return speed_; }

 protected:
  void update(float dt) override;

 private:
  float speed_ = 10;
};

void registerQuestTypes(Registry& r);

}  // namespace fp
