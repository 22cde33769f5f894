/*
 * Takes a click on a link in the bubble's text to the lexicon window. OpenEntry opens the window,
 * stores the name in pending_ and tries follow at once; while the entry is not yet known, update
 * tries again frame by frame until follow succeeds or the wait runs out. A non-empty pending_ is
 * what marks a request as still open.
 */
#include "lexicon/bubble_links.h"

#include <nlohmann/json.hpp>

#include "lexicon/hypertext_manager.h"
#include "lexicon/shown_links.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_text.h"
#include "ui/generic_window.h"

namespace fp {

void BubbleLinks::onPointerClick(const PointerEvent& e) {
  auto* text = node() ? node()->getComponent<UiText>() : nullptr;
  if (!text) return;
  const std::optional<std::string> id = text->linkAt(e);
  if (id && !id->empty()) OpenEntry(*id);
}

void BubbleLinks::OpenEntry(const std::string& name) {
  if (name.empty()) return;
  Node* windowNode = lexiconWindow.get();
  auto* window = windowNode ? windowNode->getComponent<GenericWindow>() : nullptr;
  if (!window) {
    log().warning("BubbleLinks: no lexicon window to open '" + name + "' in");
    return;
  }
  if (!window->IsOpen()) window->OpenWindow();
  // A second click during the wait replaces the first name and starts the count afresh.
  pending_ = name;
  waited_ = 0;
  follow();
}

bool BubbleLinks::follow() {
  auto* manager = lexiconWindow.get() ? lexiconWindow.get()->getComponentInChildren<HypertextManager>() : nullptr;
  if (!manager || !manager->knows(pending_)) return false;
  manager->FollowLink(pending_);
  lastOpened_ = pending_;
  pending_.clear();
  return true;
}

void BubbleLinks::update(float /*dt*/) {
  if (pending_.empty() || follow()) return;
  // follow has already had its try this frame, so with waitFrames 10 the tenth failed update gives
  // up.
  if (++waited_ < waitFrames) return;
  // The window never came to know the name: the lexicon has no such entry.
  log().warning("Link fehlt!");
  log().info("BubbleLinks: the lexicon has no entry '" + pending_ + "'");
  pending_.clear();
}

void BubbleLinks::dumpState(nlohmann::json& out) const {
  out["pending"] = pending_;
  out["lastOpened"] = lastOpened_;
  out["shownLinks"] = node() ? shownLinks(*node()) : nlohmann::json::array();
}

void registerBubbleLinks(Registry& r) {
  r.add<BubbleLinks>("BubbleLinks")
      .setting("lexiconWindow", &BubbleLinks::lexiconWindow)
      .setting("waitFrames", &BubbleLinks::waitFrames)
      .op("OpenEntry", &BubbleLinks::OpenEntry);
}

}  // namespace fp
