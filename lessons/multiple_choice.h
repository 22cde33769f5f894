// MultipleChoice: a question on a lesson step. It sits on the step node beside the
// step's SingleDialog; when the presenter shows the step it hides the proceed button and
// asks the question for its answer buttons (InitButtons). Choosing an answer removes the
// buttons, fires the answer's event and, when the answer names a step node, makes the
// presenter jump there. A question with one answer can also be confirmed with the
// presenter's advance action (ChooseSingle).
//
// The question owns the buttons it creates; answers are plain records with weak
// references. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "lessons/lexicon_links.h"
#include "lessons/step_links.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/setting_traits.h"
#include "platform/core/subscription.h"

namespace fp {

class DialogueManager;

// One answer.
struct Choice {
  std::string ChoiceText;  // the button's label
  Event<> OnChosen;
  Ref<Node> JumpTo;        // optional: the step node to go to
};

template <>
struct SettingTraits<Choice> {
  static void read(Choice& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json write(const Choice& v, SaveContext& ctx);
};

class MultipleChoice : public Component, public StepQuestion, public ScriptAnswers {
 public:
  // ---- settings
  std::vector<Ref<Node>> ChoiceButtons;  // the answer buttons shown now
  std::vector<Choice> Choices;
  Ref<Node> MultipleChoiceParent;
  TemplateRef MultipleChoicePrefab;  // a UI button with a text label in its children
  Vec2 offset{0, 0};                 // between consecutive buttons

  // ---- operations
  void InitButtons() override;
  void ClearButtons() override;
  void Choose(int index);
  void ChooseSingle() override;
  bool isSingleChoice() const { return Choices.size() == 1; }

  DialogueManager* dialogueManager() const;
  void dumpState(nlohmann::json& out) const override;
  // The answers and their jump targets, for the lesson script.
  std::vector<ScriptAnswer> scriptAnswers() const override;

 protected:
  void onStart() override;
  void onDestroy() override { ClearButtons(); }

 private:
  void jump(const Ref<Node>& target);
  Ref<DialogueManager> dialogueManager_;
  std::vector<Subscription> clicks_;
};

}  // namespace fp
