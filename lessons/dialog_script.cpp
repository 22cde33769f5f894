#include "lessons/dialog_script.h"

#include <cctype>
#include <cstdio>

#include "lessons/condition.h"
#include "lessons/lexicon_links.h"
#include "lessons/single_dialog.h"
#include "lessons/speaker.h"
#include "lessons/step_links.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

namespace {

std::string threeDigits(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", i);
  return buf;
}

std::string speakerName(const Dialogue& d) {
  auto* speaker = dynamic_cast<Speaker*>(d.Character.get());
  Node* sn = speaker ? speaker->speakerNode() : nullptr;
  std::string name = sn ? sn->name() : std::string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

void appendQuestion(const Node& step, std::string& out) {
  const StepQuestion* question = nullptr;
  const ScriptAnswers* answers = nullptr;
  for (const auto& c : step.components()) {
    if (!question) question = dynamic_cast<const StepQuestion*>(c.get());
    if (!answers) answers = dynamic_cast<const ScriptAnswers*>(c.get());
  }
  if (!question) return;
  out += "\nMultipleChoice: \n";
  if (!answers) return;
  for (const ScriptAnswer& a : answers->scriptAnswers()) {
    out += "Option: " + a.ChoiceText + " -> weiter Schritt ";
    if (a.JumpTo) out += threeDigits(a.JumpTo->siblingIndex());
    out += "\n";
  }
}

}  // namespace

std::string dialogScript(Node& lesson, Log& log) {
  std::string out;
  int index = 0;
  for (const auto& child : lesson.children()) {
    const int number = index++;
    auto* step = child->getComponent<SingleDialog>();
    if (!step || !step->dialogue) {
      log.warning("Lesson script of '" + lesson.name() + "': child '" + child->name() +
                  "' is no step (no SingleDialog); left out");
      continue;
    }
    step->UpdateObjectName();
    const Dialogue& d = *step->dialogue;
    out += threeDigits(number) + " " + speakerName(d) + " ---------------\n";
    if (d.sentences)
      for (const DialogLine& line : *d.sentences) out += line.sentence + "/\n";
    appendQuestion(*child, out);
    if (auto* c = child->getComponent<Condition>()) out += "Abfrage: " + c->typeName() + "\n";
    out += "\n";
  }
  return out;
}

}  // namespace fp
