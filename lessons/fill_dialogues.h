// FillDialogues: turns the lexicon text into one-step lessons that the lexicon's links
// open. When its node first becomes active it splits the text into entries, makes a
// lesson node from Prefab per entry under parentTransform (named after the entry, its
// one step showing the body), and registers each name as a link target.
//
// The created lessons belong to the scene under parentTransform; this component keeps
// no reference to them. Entries it cannot read are skipped with a warning. Main thread
// only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace fp {

class DialogueManager;
class Node;
class Registry;

class FillDialogues : public Component {
 public:
  // ---- settings
  Ref<Node> parentTransform;
  std::string textAsset;  // the lexicon text, a file under content/
  std::string fileSeparator = "_tag=";
  std::string fileSeparatorEnd = "_";
  Ref<DialogueManager> dialogueManager;
  std::vector<std::string> dialogues;  // the pieces after splitting
  Ref<Component> hypertextManager;     // offers LinkTargets
  TemplateRef Prefab;                  // AllDialogues and a link tag on the root, one step below
  std::string chaptername = "Lexikon Perspektive";  // not read

  // Builds the lessons from `text` (what first becoming active does with the file).
  void Fill(const std::string& text);

 protected:
  void onStart() override;

 private:
  void addLesson(const std::string& name, const std::string& body);
};

void registerFillDialogues(Registry& r);

}  // namespace fp
