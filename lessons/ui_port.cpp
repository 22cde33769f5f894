/*
 * Stands in for the widgets by keeping a record per node, and picks the world's port. Setters go
 * through at(), which creates the record on first use, while getters go through find(), which
 * creates nothing and lets them fall back to defaults. Click listeners live in the same record, so
 * click() sees the interactable flag set earlier.
 */
#include "lessons/ui_port.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/node.h"

namespace fp {

NullUiPort::Element& NullUiPort::at(Node& n) {
  Slot& s = elements_[&n];
  // The map is keyed by address, and a new node can get the address of a destroyed one. The
  // expired weak pointer reveals this, and the new node starts with a fresh record.
  if (!s.element || s.node.expired()) {
    s.node = std::weak_ptr<const Node>(n.shared_from_this());
    s.element = std::make_shared<Element>();
  }
  return *s.element;
}

const NullUiPort::Element* NullUiPort::find(const Node& n) const {
  auto it = elements_.find(&n);
  if (it == elements_.end() || it->second.node.expired()) return nullptr;
  return it->second.element.get();
}

void NullUiPort::setText(Node& n, const std::string& text) { at(n).text = text; }
std::string NullUiPort::text(const Node& n) const {
  const Element* e = find(n);
  return e ? e->text : std::string();
}
int NullUiPort::lineCount(Node&, const std::string& text) {
  // Only explicit breaks count, not wrapping: "a\nb" gives 2 and an empty text gives 1.
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
void NullUiPort::setFont(Node& n, const AssetRef& font) { at(n).font = font; }
void NullUiPort::setColor(Node& n, const Color& c) { at(n).color = c; }
void NullUiPort::setHeight(Node& n, float height) { at(n).height = height; }
void NullUiPort::setGroupAlpha(Node& n, float alpha) { at(n).groupAlpha = alpha; }
float NullUiPort::groupAlpha(const Node& n) const {
  const Element* e = find(n);
  return e ? e->groupAlpha : 1.0f;
}
void NullUiPort::setGraphicsAlpha(Node& root, float alpha) { at(root).graphicsAlpha = alpha; }
// Shares its field with setGraphicsAlpha, so the later of the two calls is what reads back.
void NullUiPort::setAllAlpha(Node& root, float alpha) { at(root).graphicsAlpha = alpha; }
bool NullUiPort::interactable(const Node& button) const {
  const Element* e = find(button);
  return e ? e->interactable : true;
}
void NullUiPort::setInteractable(Node& button, bool on) { at(button).interactable = on; }
void NullUiPort::setButtonColors(Node& button, const ColorBlock& colors) { at(button).colors = colors; }

Subscription NullUiPort::onClick(Node& button, std::function<void()> fn) {
  Element& e = at(button);
  const uint64_t id = nextClick_++;
  e.clicks.emplace_back(id, std::move(fn));
  // The subscription holds the record weakly: ending it after the record was replaced or destroyed
  // does nothing, and it does not keep the record alive.
  std::weak_ptr<Element> weak = elements_[&button].element;
  return Subscription([weak, id] {
    if (auto el = weak.lock()) std::erase_if(el->clicks, [id](auto& c) { return c.first == id; });
  });
}

bool NullUiPort::click(Node& button) {
  if (!button.activeInHierarchy()) return false;
  Element& e = at(button);
  if (!e.interactable) return false;
  const auto calls = e.clicks;  // listeners may subscribe or leave while called
  for (auto& [id, fn] : calls) {
    // The copy fixes who can be called, and this check skips a listener that an earlier one
    // removed. A listener added during the click waits for the next one.
    const bool still = std::any_of(e.clicks.begin(), e.clicks.end(), [id = id](auto& c) { return c.first == id; });
    if (still) fn();
  }
  return true;
}

void NullUiPort::setPictureTexture(Node& picture, const std::string& property, const AssetRef& texture) {
  at(picture).textures[property] = texture;
}
void NullUiPort::setPictureFloat(Node& picture, const std::string& property, float value) {
  at(picture).floats[property] = value;
}
void NullUiPort::setLabel(Node& root, const std::string& text) { at(root).label = text; }

UiPort& uiPort(World& w) {
  // A port added beforehand wins; otherwise the first call installs the widget port, so a test has
  // to add its NullUiPort before anything asks for one.
  if (auto* p = w.service<UiPort>()) return *p;
  return w.addService(std::make_unique<WidgetUiPort>());
}

}  // namespace fp
