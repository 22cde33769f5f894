/*
 * Keeps a dictionary from entry names to nodes and starts the lesson on the node a link names. A
 * click reaches FollowLink, which writes the history and then calls startEntry; goBack and
 * showEntry go to startEntry without adding to the history. lastLink_ is set there, so it names
 * the page last asked for on any of these paths.
 */
#include "lexicon/hypertext_manager.h"

#include <nlohmann/json.hpp>

#include "lessons/all_dialogues.h"
#include "lexicon/shown_links.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace fp {

void SettingTraits<LinkToGameObject>::read(LinkToGameObject& v, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::expected("an entry link object", j);
  // Reading into a local record first means a failed read leaves v as it was.
  LinkToGameObject out;
  for (auto& [k, value] : j.items()) {
    try {
      if (k == "link") SettingTraits<std::string>::read(out.link, value, ctx);
      else if (k == "allDialoguesObject") SettingTraits<Ref<Node>>::read(out.allDialoguesObject, value, ctx);
      else throw SettingError("unknown field '" + k + "' in an entry link");
    } catch (SettingError& e) {
      // Each level puts its own key in front, so an error inside a field carries its path, such as
      // "/link" before whatever the inner reader had set.
      e.where = "/" + k + e.where;
      throw;
    }
  }
  v = std::move(out);
}

nlohmann::json SettingTraits<LinkToGameObject>::write(const LinkToGameObject& v, SaveContext& ctx) {
  return {{"link", v.link}, {"allDialoguesObject", SettingTraits<Ref<Node>>::write(v.allDialoguesObject, ctx)}};
}

void HypertextManager::onStart() {
  history_ = {kMainPage};
  currentHistoryIndex_ = 0;
  // Entries added before the start (by a book that started first) stay.
  for (const LinkToGameObject& l : links) AddTag(l.link, l.allDialoguesObject);
}

void HypertextManager::AddTag(const std::string& name, Node& lesson) { AddTag(name, lesson.ref()); }

void HypertextManager::AddTag(const std::string& name, Ref<Node> entry) {
  if (auto it = dictionary_.find(name); it != dictionary_.end()) {
    // The first entry of a name stays, so links keep leading where they led.
    if (it->second.get() != entry.get()) log().warning("Lexicon: entry '" + name + "' given twice; keeping the first");
    return;
  }
  dictionary_.emplace(name, std::move(entry));
}

void HypertextManager::onPointerClick(const PointerEvent& e) {
  Node* box = textBox.get() ? textBox.get() : node();
  auto* text = box ? box->getComponent<UiText>() : nullptr;
  if (!text) return;
  const std::optional<std::string> id = text->linkAt(e);
  if (!id || id->empty()) return;
  FollowLink(*id);
}

void HypertextManager::FollowLink(const std::string& name) {
  if (name.empty()) return;
  if (!knows(name)) {
    log().warning("Link fehlt!");
    return;
  }
  // A new link after going back drops the names ahead: with [hauptmenue, A, B] and index 1,
  // following C gives [hauptmenue, A, C] and index 2.
  if (currentHistoryIndex_ < static_cast<int>(history_.size()) - 1)
    history_.resize(static_cast<size_t>(currentHistoryIndex_) + 1);
  history_.push_back(name);
  // At least one name stays whatever maxhistory says, so the index below is never negative.
  // Trimming from the front moves the names down, which is why the index is taken anew from the
  // size.
  const size_t limit = maxhistory > 0 ? static_cast<size_t>(maxhistory) : 1;
  while (history_.size() > limit) history_.erase(history_.begin());
  currentHistoryIndex_ = static_cast<int>(history_.size()) - 1;
  startEntry(name);
}

void HypertextManager::goBack() {
  // Index 0 is the oldest name kept, which after trimming need not be the main page.
  if (currentHistoryIndex_ < 1) return;
  --currentHistoryIndex_;
  startEntry(history_[static_cast<size_t>(currentHistoryIndex_)]);
}

void HypertextManager::showEntry(const std::string& name) {
  if (knows(name)) startEntry(name);
}

void HypertextManager::forgetEntries() {
  // The links records go in again before a caller can add entries, and AddTag keeps the first, so
  // a record holds its name against a rebuilt entry.
  dictionary_.clear();
  for (const LinkToGameObject& l : links) AddTag(l.link, l.allDialoguesObject);
}

void HypertextManager::startEntry(const std::string& name) {
  // Set before the lookup, so it changes even when no lesson is found.
  lastLink_ = name;
  auto it = dictionary_.find(name);
  Node* entry = it == dictionary_.end() ? nullptr : it->second.get();
  auto* lesson = entry ? entry->getComponent<AllDialogues>() : nullptr;
  if (!lesson) {
    log().warning("Lexicon: entry '" + name + "' has no lesson to start");
    return;
  }
  lesson->StartDialogue();
}

void HypertextManager::dumpState(nlohmann::json& out) const {
  out["history"] = history_;
  out["currentHistoryIndex"] = currentHistoryIndex_;
  out["lastLink"] = lastLink_;
  Node* box = textBox.get() ? textBox.get() : node();
  out["shownLinks"] = box ? shownLinks(*box) : nlohmann::json::array();
}

void registerHypertextManager(Registry& r) {
  r.add<HypertextManager>("HypertextManager")
      .setting("links", &HypertextManager::links)
      .setting("textBox", &HypertextManager::textBox)
      .setting("maxhistory", &HypertextManager::maxhistory)
      .op("goBack", &HypertextManager::goBack)
      .op("FollowLink", &HypertextManager::FollowLink);
}

}  // namespace fp
