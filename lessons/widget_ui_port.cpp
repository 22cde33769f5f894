// The UI port over the UI system's widgets.
#include "lessons/ui_port.h"
#include "platform/core/node.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
// Writes only the alpha, so red, green and blue stay as they were.
void setAlphaOf(Graphic& g, float alpha) { g.color.a = alpha; }
}  // namespace

void WidgetUiPort::setText(Node& n, const std::string& text) {
  if (auto* t = n.getComponent<UiText>()) t->SetText(text);
}

std::string WidgetUiPort::text(const Node& n) const {
  auto* t = n.getComponent<UiText>();
  return t ? t->text : std::string();
}

int WidgetUiPort::lineCount(Node& n, const std::string& text) {
  auto* t = n.getComponent<UiText>();
  // Lays out the given text with this element's settings and leaves its own text in place; a node
  // without a text counts as one line.
  return t ? t->layoutOf(text).lineCount() : 1;
}

void WidgetUiPort::setFont(Node& n, const AssetRef& font) {
  // An empty font reference keeps the current font, so callers can pass a speaker's font even when
  // none is set.
  if (auto* t = n.getComponent<UiText>(); t && !font.empty()) t->font = font;
}

void WidgetUiPort::setColor(Node& n, const Color& c) {
  if (auto* g = n.getComponent<Graphic>()) g->SetColor(c);
}

void WidgetUiPort::setHeight(Node& n, float height) {
  // Axis 1 is the vertical one; the width is left alone.
  if (auto* rt = n.getComponent<RectTransform>()) rt->setSizeWithCurrentAnchors(1, height);
}

void WidgetUiPort::setGroupAlpha(Node& n, float alpha) {
  if (auto* g = n.getComponent<CanvasGroup>()) g->SetAlpha(alpha);
}

float WidgetUiPort::groupAlpha(const Node& n) const {
  auto* g = n.getComponent<CanvasGroup>();
  return g ? g->alpha : 1.0f;
}

void WidgetUiPort::setGraphicsAlpha(Node& root, float alpha) {
  // False leaves out inactive children, so hidden elements keep their alpha.
  for (auto* g : root.getComponentsInChildren<Graphic>(false)) setAlphaOf(*g, alpha);
}

void WidgetUiPort::setAllAlpha(Node& root, float alpha) {
  // True takes in inactive children too, so parts switched on later already have this alpha.
  for (auto* g : root.getComponentsInChildren<Graphic>(true)) setAlphaOf(*g, alpha);
  for (auto* r : root.getComponentsInChildren<RendererComponent>(true)) {
    if (r->materialCount() == 0) continue;
    // Only the first material is changed, and only when it declares the colour property. The
    // colour is read back first so that just its alpha differs.
    MaterialRef m = r->material(0);
    if (!m || !m->declares("_albedoColor")) continue;
    Color c = m->getColor("_albedoColor");
    c.a = alpha;
    m->setColor("_albedoColor", c);
  }
}

bool WidgetUiPort::interactable(const Node& button) const {
  auto* s = button.getComponent<Selectable>();
  // A node without a Selectable counts as interactable, the same default the NullUiPort gives.
  return s ? s->interactable : true;
}

void WidgetUiPort::setInteractable(Node& button, bool on) {
  if (auto* s = button.getComponent<Selectable>()) s->SetInteractable(on);
}

void WidgetUiPort::setButtonColors(Node& button, const ColorBlock& colors) {
  if (auto* s = button.getComponent<Selectable>()) s->setColors(colors);
}

Subscription WidgetUiPort::onClick(Node& button, std::function<void()> fn) {
  auto* b = button.getComponent<Button>();
  // Without a Button the callback is dropped and the caller gets an empty subscription.
  return b ? b->onClick.subscribe(std::move(fn)) : Subscription();
}

void WidgetUiPort::setPictureTexture(Node& picture, const std::string& property, const AssetRef& texture) {
  // A raw image holds one texture, so just the blend target is taken and other properties are
  // ignored.
  if (property != "_MainTexB") return;
  if (auto* raw = picture.getComponent<UiRawImage>()) raw->textureRef = texture;
}

// Material floats have no counterpart in the raw image, so a blend value has no effect here and
// the new texture shows at once.
void WidgetUiPort::setPictureFloat(Node&, const std::string&, float) {}

void WidgetUiPort::setLabel(Node& root, const std::string& text) {
  // The search includes inactive children, so a label can be set while its pointer is still
  // hidden.
  if (auto* t = root.getComponentInChildren<UiText>(true)) t->SetText(text);
}

}  // namespace fp
