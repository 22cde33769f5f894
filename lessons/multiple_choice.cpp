/*
 * Builds answer buttons for a question and turns a click into the answer's event and, if its
 * target node still exists, a jump of the DialogueManager found at start. A click goes through
 * Choose and the advance action through ChooseSingle; both remove the buttons. The button list and
 * the click subscriptions are filled together in InitButtons and emptied together in ClearButtons,
 * so InitButtons can be called again at will.
 */
#include "lessons/multiple_choice.h"

#include <nlohmann/json.hpp>

#include "lessons/chapter_manager.h"
#include "lessons/dialogue_manager.h"
#include "lessons/ui_port.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"

namespace fp {

// Fills a local answer and moves it into `v` at the end, so a mistake in any field leaves `v` as
// it was.
void SettingTraits<Choice>::read(Choice& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::expected("an answer object", j);
  for (auto& [k, _] : j.items())
    if (k != "ChoiceText" && k != "OnChosen" && k != "JumpTo") throw SettingError("unknown field '" + k + "' in an answer", "/" + k);
  Choice c;
  auto field = [&](const char* key, auto& member) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
      SettingTraits<std::decay_t<decltype(member)>>::read(member, *it, ctx);
    } catch (SettingError& e) {
      // Puts the key in front of the inner pointer: a mistake at "/0" inside OnChosen is reported
      // at "/OnChosen/0".
      e.where = std::string("/") + key + e.where;
      throw;
    }
  };
  field("ChoiceText", c.ChoiceText);
  field("OnChosen", c.OnChosen);
  field("JumpTo", c.JumpTo);
  v = std::move(c);
}

nlohmann::json SettingTraits<Choice>::write(const Choice& v, SaveContext& ctx) {
  return {{"ChoiceText", v.ChoiceText},
          {"OnChosen", SettingTraits<Event<>>::write(v.OnChosen, ctx)},
          {"JumpTo", SettingTraits<Ref<Node>>::write(v.JumpTo, ctx)}};
}

void MultipleChoice::onStart() {
  if (World* w = world())
    if (auto* dm = w->findObjectOfType<DialogueManager>(true)) dialogueManager_ = dm->refAs<DialogueManager>();
}

DialogueManager* MultipleChoice::dialogueManager() const { return dialogueManager_.get(); }

void MultipleChoice::InitButtons() {
  ClearButtons();
  World* w = world();
  if (!w) return;
  if (!MultipleChoicePrefab) {
    log().warning("MultipleChoice on '" + node()->name() + "': no button template; no answers shown");
    return;
  }
  UiPort& port = uiPort(*w);
  Node* parent = MultipleChoiceParent.get();
  // The click handler holds this weak reference, so a click after the question is gone does
  // nothing.
  Ref<MultipleChoice> me = refAs<MultipleChoice>();
  for (size_t a = 0; a < Choices.size(); ++a) {
    Node* b = w->instantiate(*MultipleChoicePrefab, parent);
    if (!b) continue;
    const float fa = static_cast<float>(a);
    // With offset (0, -40) the answers sit at y 0, -40, -80, counted from the first.
    placeUiElement(*b, Vec3(offset.x * fa, offset.y * fa, 0));
    // Named by their place, so scripts and tests can find an answer.
    b->setName("Choice" + std::to_string(a));
    port.setText(buttonLabel(*b), Choices[a].ChoiceText);
    const int index = static_cast<int>(a);
    Ref<Node> target = Choices[a].JumpTo;
    clicks_.push_back(port.onClick(*b, [me, index, target] {
      auto* q = me.get();
      if (!q) return;
      q->Choose(index);
      if (target.get()) q->jump(target);
    }));
    ChoiceButtons.push_back(b->ref());
  }
}

void MultipleChoice::ClearButtons() {
  clicks_.clear();
  World* w = world();
  // Buttons already destroyed elsewhere give null here and are skipped.
  for (auto& b : ChoiceButtons)
    if (Node* n = b.get(); n && w) w->destroy(n);
  ChoiceButtons.clear();
}

void MultipleChoice::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(Choices.size())) {
    log().warning("MultipleChoice on '" + node()->name() + "': no answer " + std::to_string(index) + " of " +
                  std::to_string(Choices.size()));
    return;
  }
  // The buttons go before the event, so buttons that a listener builds by showing the question
  // again stay.
  ClearButtons();
  Choices[static_cast<size_t>(index)].OnChosen.invoke();
}

void MultipleChoice::ChooseSingle() {
  if (!isSingleChoice()) return;
  // Here the event runs while the buttons still stand, so any that a listener builds are removed
  // below as well.
  Choices.front().OnChosen.invoke();
  // Cleared before the jump: a jump that shows this question again builds new buttons.
  ClearButtons();
  if (Choices.front().JumpTo.get()) jump(Choices.front().JumpTo);
}

void MultipleChoice::jump(const Ref<Node>& target) {
  // Without a presenter in the world the jump is dropped without a warning.
  if (auto* dm = dialogueManager_.get()) dm->ForceJumpToDialogObject(target);
}

void MultipleChoice::dumpState(nlohmann::json& out) const {
  nlohmann::json answers = nlohmann::json::array();
  for (auto& b : ChoiceButtons)
    if (Node* n = b.get()) answers.push_back(n->path());
  out["buttons"] = answers;
}

std::vector<ScriptAnswer> MultipleChoice::scriptAnswers() const {
  std::vector<ScriptAnswer> out;
  for (const Choice& c : Choices) out.push_back({c.ChoiceText, c.JumpTo.get()});
  return out;
}

}  // namespace fp
