/*
 * Hands the step at the start index to the presenter, or logs a warning and changes nothing if the
 * step or the presenter is missing.
 */
#include "lessons/dialogue_trigger.h"

#include "lessons/dialogue_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

void DialogueTrigger::StartDialogue() {
  const int n = static_cast<int>(dialogue.size());
  // The range tests must come before the indexing; an empty slot is refused like a bad index.
  if (StartIndex < 0 || StartIndex >= n || !dialogue[static_cast<size_t>(StartIndex)]) {
    log().warning("DialogueTrigger '" + (node() ? node()->name() : std::string("?")) + "': start index " +
                  std::to_string(StartIndex) + " outside its " + std::to_string(n) + " steps; nothing started");
    return;
  }
  DialogueManager* dm = dialogueManager.get();
  if (!dm) {
    log().warning("DialogueTrigger '" + (node() ? node()->name() : std::string("?")) + "': no presenter set");
    return;
  }
  if (Node* hide = UIToHide.get()) hide->setActive(false);
  dm->StartDialogue(dialogue[static_cast<size_t>(StartIndex)]);
}

}  // namespace fp
