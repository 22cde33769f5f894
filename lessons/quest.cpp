/*
 * Gives Quest its JSON form, moves a MiniGame's node by input and registers the two components.
 */
#include "lessons/quest.h"

#include <nlohmann/json.hpp>

#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/input/input_system.h"

namespace fp {

// Fields missing from the JSON take the defaults of Quest.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Quest, isActive, isFinished, description)

void MiniGame::update(float) {
  World* w = world();
  auto* input = w ? w->service<InputService>() : nullptr;
  const float axis = input ? input->system().axis("Horizontal") : 0.0f;
  // The axis sets a place, not a speed: 0.5 gives x 5, and without an input service the node sits
  // at 0.
  node()->setPosition(Vec3(axis * speed_, 0, 0));
}

void registerQuestTypes(Registry& r) {
  r.add<QuestGiver>("QuestGiver")
      .setting("quest", &QuestGiver::quest)
      .setting("QuestWindow", &QuestGiver::QuestWindow)
      .op("OpenQuestWindow", &QuestGiver::OpenQuestWindow);
  r.add<MiniGame>("MiniGame");
}

}  // namespace fp
