/*
 * Keeps one chosen colour and links it to a ring of dots, three sliders and a swatch. Every change
 * goes through setChosen, which stores the colour and repaints the swatch but announces nothing;
 * the public setters invoke onColorPicked themselves. Init builds the ring once, and wireDot ties
 * each dot's two buttons to its index in images. SetStartColor must come before a caller adds its
 * listener, because it clears the run-time ones.
 */
#include "ui/ui_color_selector.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "ui/ui_slider_with_text.h"

namespace fp {

namespace {

// Puts a dot at (x, y) in its parent's rectangle (or its parent's space without one),
// turned by `degrees` about the screen axis.
void placeDot(Node& dot, Vec2 at, float degrees) {
  if (auto* rt = dot.getComponent<RectTransform>()) rt->anchoredPosition = at;
  // The depth is kept, so only the place within the plane changes.
  dot.setLocalPosition({at.x, at.y, dot.localPosition().z});
  dot.setLocalEulerAngles({0, 0, degrees});
}

}  // namespace

void UIColorSelector::Init() {
  if (initiated) return;
  // Set before the work begins, so a chooser without a colour dot warns once and is not tried
  // again.
  initiated = true;
  const int count = std::max(paletteColorCount, 0);
  // Too few colours: greys from white towards black fill the ring.
  const int k = count - static_cast<int>(defaultColor.size());
  // With 12 dots and 8 stored colours k is 4, and the greys are 1, 0.75, 0.5 and 0.25; black
  // itself is not reached. With enough colours k is zero or less and the loop does not run.
  for (int i = 0; i < k; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(k);
    defaultColor.push_back(glm::mix(Color{1, 1, 1, 1}, Color{0, 0, 0, 1}, t));
    defaultColor.back().a = 1;
  }
  Node* first = colorDot.get();
  if (!first) {
    log().warning("UIColorSelector on '" + (node() ? node()->path() : std::string("?")) + "': no colour dot; the ring stays empty");
    return;
  }
  images.clear();
  if (count == 0) return;
  // The first dot is the scene's own node, moved to the top of the ring; only the others are
  // copies.
  placeDot(*first, {0, paletteRadius}, 0);
  wireDot(*first, 0);
  World* w = world();
  Node* parent = colorDotParent ? colorDotParent.get() : first->parent();
  for (int i = 1; i < count && w; ++i) {
    Node* copy = w->instantiate(*first, parent);
    // The ring then ends early, with images holding just the dots made so far.
    if (!copy) break;  // the world has said why
    copy->setName(first->name() + " " + std::to_string(i));  // a script or a dump tells the dots apart
    // Sine goes to x and cosine to y, so angles run clockwise from the top: dot 3 of 12 has a =
    // π/2 and sits at (paletteRadius, 0). The factor below turns radians into degrees, and its
    // minus sign makes that dot's turn -90, clockwise as well.
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    placeDot(*copy, {std::sin(a) * paletteRadius, std::cos(a) * paletteRadius}, -57.29578f * a);
    wireDot(*copy, i);
  }
  // Indexing defaultColor is within bounds: images has at most count entries, and the greys filled
  // defaultColor up to at least count.
  for (size_t i = 0; i < images.size(); ++i)
    if (UiImage* img = images[i].get()) img->color = defaultColor[i];
}

// Expects the use button as the dot's first child and the store button as its second; a missing
// part is left unwired.
void UIColorSelector::wireDot(Node& dot, int index) {
  Node* use = dot.child(0);
  Node* store = dot.child(1);
  UiImage* img = use ? use->getComponent<UiImage>() : nullptr;
  // An empty reference is added when there is no image, so that positions in images still match
  // the dot numbers.
  images.push_back(img ? img->refAs<UiImage>() : Ref<UiImage>());
  if (auto* b = use ? use->getComponent<Button>() : nullptr) listen(b->onClick, [this, index] { UseColorOfIndex(index); });
  if (auto* b = store ? store->getComponent<Button>() : nullptr)
    listen(b->onClick, [this, index] { ChangeColorOfIndex(index); });
}

void UIColorSelector::setChosen(const Color& c) {
  chosen_ = c;
  if (UiImage* img = choseColor.get()) img->color = c;
}

void UIColorSelector::UseColorOfIndex(int j) {
  if (j < 0 || j >= static_cast<int>(images.size()) || !images[static_cast<size_t>(j)]) return;
  setChosen(images[static_cast<size_t>(j)]->color);
  // Listeners hear of the colour before the sliders move. SetSliders reads chosen_ afresh, so if a
  // listener picks another colour, the sliders show that one.
  onColorPicked.invoke(chosen_);
  SetSliders();
}

void UIColorSelector::ChangeColorOfIndex(int j) {
  if (j < 0 || j >= static_cast<int>(images.size())) return;
  if (UiImage* img = images[static_cast<size_t>(j)].get()) img->color = chosen_;
  // Keeps the palette list in step with the dot's image.
  if (static_cast<size_t>(j) < defaultColor.size()) defaultColor[static_cast<size_t>(j)] = chosen_;
}

void UIColorSelector::SetR(float r) {
  Color c = chosen_;
  c.r = r;
  SetNewColor(c);
}

void UIColorSelector::SetG(float g) {
  Color c = chosen_;
  c.g = g;
  SetNewColor(c);
}

void UIColorSelector::SetB(float b) {
  Color c = chosen_;
  c.b = b;
  SetNewColor(c);
}

// Leaves the sliders alone; SetSliders is the call that moves them.
void UIColorSelector::SetNewColor(Color c) {
  setChosen(c);
  onColorPicked.invoke(c);
}

// Setting the sliders silently keeps them from reporting back and announcing the same colour
// again.
void UIColorSelector::SetSliders() {
  if (UISliderWithText* s = RSlider.get()) s->SetValueWithoutNotify(chosen_.r);
  if (UISliderWithText* s = GSlider.get()) s->SetValueWithoutNotify(chosen_.g);
  if (UISliderWithText* s = BSlider.get()) s->SetValueWithoutNotify(chosen_.b);
}

void UIColorSelector::SetStartColor(Color c) {
  // Comes first, so the previous caller's listeners are gone before anything else changes. The
  // start colour itself is not announced.
  onColorPicked.removeAllListeners();
  setChosen(c);
  Init();
  // Needs chosen_ to be set already, as the sliders are filled from it.
  SetSliders();
  if (Node* n = node()) n->setActive(true);
}

void UIColorSelector::onDisable() { onColorPicked.removeAllListeners(); }

void UIColorSelector::dumpState(nlohmann::json& out) const {
  out["chosenColor"] = toJson(chosen_);
  out["initiated"] = initiated;
  out["dots"] = images.size();
}

void registerUIColorSelector(Registry& r) {
  r.add<UIColorSelector>("UIColorSelector")
      .setting("paletteRadius", &UIColorSelector::paletteRadius)
      .setting("paletteColorCount", &UIColorSelector::paletteColorCount)
      .setting("colorDot", &UIColorSelector::colorDot)
      .setting("colorDotParent", &UIColorSelector::colorDotParent)
      .setting("choseColor", &UIColorSelector::choseColor)
      .setting("RSlider", &UIColorSelector::RSlider)
      .setting("GSlider", &UIColorSelector::GSlider)
      .setting("BSlider", &UIColorSelector::BSlider)
      .setting("onColorPicked", &UIColorSelector::onColorPicked)
      .setting("defaultColor", &UIColorSelector::defaultColor)
      .op("SetStartColor", &UIColorSelector::SetStartColor)
      .op("UseColorOfIndex", &UIColorSelector::UseColorOfIndex)
      .op("ChangeColorOfIndex", &UIColorSelector::ChangeColorOfIndex)
      .op("SetR", &UIColorSelector::SetR)
      .op("SetG", &UIColorSelector::SetG)
      .op("SetB", &UIColorSelector::SetB)
      .op("SetNewColor", &UIColorSelector::SetNewColor)
      .op("SetSliders", &UIColorSelector::SetSliders)
      .op("Init", &UIColorSelector::Init);
}

}  // namespace fp
