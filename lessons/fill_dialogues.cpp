/*
 * Cuts a text into entries and builds one lesson node for each readable one. Control runs from
 * onStart through Fill to addLesson, and Fill can also be called directly with a text. A bad entry
 * costs only itself, because the loop goes on with the next piece. The dialogues member holds the
 * pieces of the latest Fill, while lessons from an earlier call stay in the scene.
 */
#include "lessons/fill_dialogues.h"

#include "lessons/all_dialogues.h"
#include "lessons/dialogue_manager.h"
#include "lessons/lexicon_entries.h"
#include "lessons/lexicon_links.h"
#include "lessons/single_dialog.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

void FillDialogues::onStart() {
  World* w = world();
  if (!w) return;
  const auto path = w->assets().pathInContent(textAsset);
  const auto text = path ? readTextFile(*path) : std::nullopt;
  if (!text) {
    log().warning("FillDialogues '" + node()->name() + "': lexicon text '" + textAsset +
                  "' not read; no lexicon lessons made");
    return;
  }
  Fill(*text);
}

void FillDialogues::Fill(const std::string& raw) {
  log().info(raw);
  // Texts saved on Windows end their lines with "\r\n"; the name line's break is one
  // character only after that.
  const std::string text = unixLineEnds(raw);
  dialogues = splitEntries(text, fileSeparator);
  for (const std::string& piece : dialogues) {
    const auto entry = readEntry(piece, fileSeparatorEnd);
    if (!entry || entry->name.empty()) {
      log().warning("FillDialogues '" + node()->name() + "': entry without a name ending in '" + fileSeparatorEnd +
                    "' skipped: " + piece.substr(0, 40));
      continue;
    }
    addLesson(entry->name, entry->body);
  }
}

void FillDialogues::addLesson(const std::string& name, const std::string& body) {
  World* w = world();
  if (!w || !Prefab) {
    log().warning("FillDialogues '" + node()->name() + "': no lesson template; entry '" + name + "' skipped");
    return;
  }
  // The template's shape is checked on the new copy, so a copy that turns out to have no usable
  // step is destroyed again below.
  Node* lesson = w->instantiate(*Prefab, parentTransform.get());
  if (!lesson) return;
  SingleDialog* step = nullptr;
  // Takes the first direct child with a SingleDialog and does not look deeper. If no child
  // matches, the last assignment leaves step null.
  for (const auto& child : lesson->children())
    if ((step = child->getComponent<SingleDialog>())) break;
  if (!step) {
    log().warning("FillDialogues '" + node()->name() + "': the lesson template has no step with a SingleDialog; entry '" +
                  name + "' skipped");
    w->destroy(lesson);
    return;
  }
  lesson->setName(name);
  // DialogObjecte has to point at this copy, which did not exist when the template was written, so
  // it is set per lesson.
  if (auto* all = lesson->getComponent<AllDialogues>()) {
    all->dialogueManager = dialogueManager;
    all->DialogObjecte = lesson->ref();
  }
  // Each component on the root that implements LinkTag gets the entry's name; tags on child nodes
  // are left alone.
  for (const auto& c : lesson->components())
    if (auto* tag = dynamic_cast<LinkTag*>(c.get())) tag->setLinkTag(name);
  step->AddContent(DialogLine(body), name);
  // Registered last, when the lesson already has its name and text. Without a manager that
  // implements LinkTargets the lesson still exists, but is not registered as a target.
  if (auto* targets = dynamic_cast<LinkTargets*>(hypertextManager.get())) targets->AddTag(name, *lesson);
}

void registerFillDialogues(Registry& r) {
  using F = FillDialogues;
  r.add<F>("FillDialogues")
      .setting("parentTransform", &F::parentTransform)
      .setting("textAsset", &F::textAsset)
      .setting("fileSeparator", &F::fileSeparator)
      .setting("fileSeparatorEnd", &F::fileSeparatorEnd)
      .setting("dialogueManager", &F::dialogueManager)
      .setting("dialogues", &F::dialogues)
      .setting("hypertextManager", &F::hypertextManager)
      .setting("Prefab", &F::Prefab)
      .setting("chaptername", &F::chaptername);
}

}  // namespace fp
