// DialogueTrigger: a minimal starter that hands one step of a fixed array to a
// presenter, without a lesson node. It neither subscribes the proceed button nor
// hears step ends. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "lessons/dialogue.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class DialogueManager;

class DialogueTrigger : public Component {
 public:
  std::vector<std::shared_ptr<Dialogue>> dialogue;
  Ref<DialogueManager> dialogueManager;
  int StartIndex = 0;
  int Index = 0;
  Ref<Node> UIToHide;

  void StartDialogue();

 protected:
  void onStart() override { Index = StartIndex; }
};

}  // namespace fp
