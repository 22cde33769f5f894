// The presenter's staging: fades of the speech bubble, the bubble's picture, line
// pointers and a timed move of the presenter's node.
#include <algorithm>

#include "lessons/dialogue_manager.h"
#include "lessons/ui_port.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace fp {

namespace {
constexpr double kFadeDuration = 0.2;
// Time left below this counts as none (frame times do not add up exactly).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void DialogueManager::MakeVisible(Node* tt) {
  if (tt)
    if (UiPort* port = ui()) port->setGroupAlpha(*tt, 1);
}

void DialogueManager::MakeInvisible(Node* tt) {
  if (tt)
    if (UiPort* port = ui()) port->setGroupAlpha(*tt, 0);
}

void DialogueManager::UIVisible() { MakeVisible(AllObjects.get()); }

void DialogueManager::SetFadedOut(Ref<Node> tt) {
  if (Node* n = tt.get())
    if (UiPort* port = ui()) port->setAllAlpha(*n, 0);
}

void DialogueManager::FadeIn(Ref<Node> tt) { startTask(fadeCanvas(std::move(tt), true)); }
void DialogueManager::FadeOut(Ref<Node> tt) { startTask(fadeCanvas(std::move(tt), false)); }
void DialogueManager::FadeInAndOut(Ref<Node> tt) { startTask(fadeGraphics(std::move(tt), true)); }
void DialogueManager::FadeOutAndIn(Ref<Node> tt) { startTask(fadeGraphics(std::move(tt), false)); }

// Fades share `fading`: it stays set until the last of overlapping fades has finished.
Task DialogueManager::fadeCanvas(Ref<Node> tt, bool in) {
  ++fades_;
  double r = kFadeDuration;
  while (r > kTimeEpsilon) {
    const float a = static_cast<float>(r / kFadeDuration);
    if (Node* n = tt.get())
      if (UiPort* port = ui()) port->setGroupAlpha(*n, in ? 1 - a : a);
    r -= world()->deltaTime();
    co_await NextFrame{};
  }
  if (Node* n = tt.get())
    if (UiPort* port = ui()) port->setGroupAlpha(*n, in ? 1.0f : 0.0f);
  --fades_;
}

// Rises to half opacity, holds a second and sinks (or the mirror of it).
Task DialogueManager::fadeGraphics(Ref<Node> tt, bool inFirst) {
  ++fades_;
  auto set = [this, &tt](double a) {
    if (Node* n = tt.get())
      if (UiPort* port = ui()) port->setGraphicsAlpha(*n, static_cast<float>(a));
  };
  auto rise = [&](double& a) -> Task {
    while (true) {
      a += world()->deltaTime();
      if (a > 0.5) break;
      set(a);
      co_await NextFrame{};
    }
  };
  auto sink = [&](double& a) -> Task {
    while (true) {
      a -= world()->deltaTime();
      if (a < 0) break;
      set(a);
      co_await NextFrame{};
    }
  };
  double a = inFirst ? 0.0 : 0.5;
  set(a);
  co_await NextFrame{};
  if (inFirst) co_await rise(a);
  else co_await sink(a);
  co_await WaitSeconds{1.0};
  a = inFirst ? 0.5 : 0.0;
  set(a);
  co_await NextFrame{};
  if (inFirst) co_await sink(a);
  else co_await rise(a);
  --fades_;
}

void DialogueManager::SetNewTexture(const AssetRef& tex, Node* picture) {
  if (!picture) return;
  if (UiPort* port = ui()) {
    port->setPictureFloat(*picture, "_LerpValue", 1);
    port->setPictureTexture(*picture, "_MainTexB", tex);
  }
}

void DialogueManager::FadeToNewTexture(const AssetRef& tex, Node* picture) {
  startTask(fadeTexture(tex, picture ? picture->ref() : Ref<Node>()));
}

Task DialogueManager::fadeTexture(AssetRef tex, Ref<Node> picture) {
  NewTexture = tex;
  if (OldTexture.empty()) OldTexture = tex;
  auto setFloat = [this, &picture](float v) {
    if (Node* n = picture.get())
      if (UiPort* port = ui()) port->setPictureFloat(*n, "_LerpValue", v);
  };
  if (Node* n = picture.get())
    if (UiPort* port = ui()) {
      port->setPictureTexture(*n, "_MainTex", OldTexture);
      port->setPictureTexture(*n, "_MainTexB", NewTexture);
    }
  double t = 0;
  setFloat(0);
  co_await NextFrame{};
  while (true) {
    t += world()->deltaTime();
    if (t > 1) break;
    setFloat(static_cast<float>(t));
    co_await NextFrame{};
  }
  setFloat(1);
  OldTexture = tex;
}

void DialogueManager::FadeToNewPosition(Vec3 newPosition, float duration) { startTask(moveTo(newPosition, duration)); }

Task DialogueManager::moveTo(Vec3 target, float duration) {
  Node* self = node();
  if (!self) co_return;
  const Vec3 p0 = self->position();
  double t = 0;
  while (duration > 0 && t <= duration) {
    const float k = std::clamp(static_cast<float>(t / duration), 0.0f, 1.0f);
    self->setPosition(p0 + (target - p0) * k);
    co_await NextFrame{};
    t += world()->deltaTime();
  }
  self->setPosition(target);
}

void DialogueManager::ShowPointer(const DialogLine& line, bool /*isQuestPointer*/) {
  World* w = world();
  if (!normalPointerPrefab || !w) return;
  const TemplateRef& prefab =
      dialogue_ && dialogue_->overridePointerPrefab ? dialogue_->overridePointerPrefab : normalPointerPrefab;
  const float scaling = dialogue_ ? dialogue_->extraPointerScaling : 1.0f;
  const Vec3 extraOffset = dialogue_ ? dialogue_->extraPointerPositionOffset : Vec3(0);
  for (const auto& ref : line.GameObjectOfInterest) {
    Node* target = ref.get();
    if (!target) continue;
    Node* p = w->instantiate(*prefab);
    if (!p) continue;
    p->setLocalScale(Vec3(normalPointerScale * scaling));
    p->setPosition(target->position() + normalPointerPositionOffset + extraOffset);
    if (UiPort* port = ui()) port->setLabel(*p, line.Aufforderungstext);
    if (line.makePointerChildOfObject) p->setParent(target, true);
    Pointer.push_back(p->ref());
  }
}

void DialogueManager::ClearPointers() {
  World* w = world();
  for (auto& p : Pointer)
    if (Node* n = p.get(); n && w) w->destroy(n);
  Pointer.clear();
}

}  // namespace fp
