// SingleDialog: one lesson step, on a child node of the lesson. It owns the step's
// record (Dialogue, shared with the lesson and presenter); the record's condition is
// the Condition on the same node. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "lessons/dialogue.h"
#include "platform/core/component.h"

namespace fp {

class SingleDialog : public Component {
 public:
  std::shared_ptr<Dialogue> dialogue;
  bool UpdateName = false;

  // Replaces the record by a step titled `chaptername` holding only this line.
  void AddContent(DialogLine newDialogLine, const std::string& chaptername);
  // Renames the node "NNN| SPEAKER:  line/line/" with "Q!" for a task, "<?>" for a question.
  void UpdateObjectName();
  // Sets the record's condition from this node.
  void takeCondition();

 protected:
  void onStart() override { takeCondition(); }
};

}  // namespace fp
