/*
 * Keeps a lesson step's record in line with its node: the condition comes from the node's
 * components, and the node's name is built from the record, its speaker and those components.
 */
#include "lessons/single_dialog.h"

#include <cctype>
#include <cstdio>

#include "lessons/condition.h"
#include "lessons/speaker.h"
#include "lessons/step_links.h"
#include "platform/core/node.h"

namespace fp {

void SingleDialog::takeCondition() {
  if (!dialogue || !node()) return;
  auto* c = node()->getComponent<Condition>();
  // A node without a Condition clears the reference, so an earlier one does not linger.
  dialogue->condition = c ? c->refAs<Condition>() : Ref<Condition>();
}

void SingleDialog::AddContent(DialogLine newDialogLine, const std::string& chaptername) {
  // A fresh record replaces the old one, so other holders of the old pointer keep it unchanged;
  // its condition is not carried over.
  auto d = std::make_shared<Dialogue>();
  d->title = chaptername;
  d->content.push_back(std::move(newDialogLine));
  dialogue = std::move(d);
}

void SingleDialog::UpdateObjectName() {
  Node* self = node();
  if (!self || !dialogue || !dialogue->sentences || dialogue->sentences->empty()) return;
  std::string joined;
  for (const auto& line : *dialogue->sentences) joined += line.sentence + "/";
  for (char& c : joined)
    if (c == '\n') c = ' ';
  // With sibling index 4, a speaker node "Anna" and the lines "Hi" and "Look\nhere", the name
  // becomes "004| ANNA:  Hi/Look here/".
  char index[16];
  std::snprintf(index, sizeof index, "%03d", self->siblingIndex());
  std::string name = std::string(index) + "| ";
  if (auto* speaker = dynamic_cast<Speaker*>(dialogue->Character.get()))
    if (Node* sn = speaker->speakerNode()) {
      std::string upper = sn->name();
      // toupper is undefined for negative values, which UTF-8 bytes can be in a signed char, hence
      // the cast.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      name += upper + ":  ";
    }
  name += joined;
  if (self->getComponent<Condition>()) name += "Q!";
  if (self->getComponent<StepQuestion>()) name += "<?>";
  self->setName(name);
}

}  // namespace fp
