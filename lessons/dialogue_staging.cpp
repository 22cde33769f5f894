// The presenter's staging: fades of the speech bubble, the bubble's picture, line
// pointers and a timed move of the presenter's node.
#include "lessons/dialogue_manager.h"
#include "lessons/ui_port.h"
#include "platform/core/node.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

namespace fp {

namespace {
constexpr double kFadeDuration = 0.2;
constexpr double kTextureBlendSeconds = 1.0;
}  // namespace

// Takes effect at once but does not stop a running fade: a fadeCanvas still active on the same
// node sets the alpha again with its next step.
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
  // The node is looked up anew at each step, as it may be destroyed during the fade. The remaining
  // steps then do nothing, but the fade still runs out and lowers the count.
  Task fade = tween(kFadeDuration, [this, tt, in](float k) {
    if (Node* n = tt.get())
      if (UiPort* port = ui()) port->setGroupAlpha(*n, in ? k : 1 - k);
  });
  co_await fade;
  --fades_;
}

// Rises to half opacity, holds a second and sinks (or the mirror of it). Not a tween:
// each half stops at the last level it set below its end, and that level stays.
Task DialogueManager::fadeGraphics(Ref<Node> tt, bool inFirst) {
  ++fades_;
  // This lambda and the two below hold references to locals of this coroutine, so they must be
  // awaited in here and not started as tasks of their own.
  auto set = [this, &tt](double a) {
    if (Node* n = tt.get())
      if (UiPort* port = ui()) port->setGraphicsAlpha(*n, static_cast<float>(a));
  };
  auto rise = [&](double& a) -> Task {
    while (true) {
      // The level changes by 1 per second, so a half takes about 0.5 s. With frames of 0.2 s it
      // sets 0.2 and 0.4; 0.6 is past the end and is not set, so 0.4 stays during the pause.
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
  // The second half starts from the exact level, not from where the first one stopped: after 0.4
  // the graphics step to 0.5 before they sink.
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
    // At 1 the material shows only _MainTexB, so the new picture appears without a blend.
    port->setPictureFloat(*picture, "_LerpValue", 1);
    port->setPictureTexture(*picture, "_MainTexB", tex);
  }
}

void DialogueManager::FadeToNewTexture(const AssetRef& tex, Node* picture) {
  startTask(fadeTexture(tex, picture ? picture->ref() : Ref<Node>()));
}

Task DialogueManager::fadeTexture(AssetRef tex, Ref<Node> picture) {
  NewTexture = tex;
  // The first fade has no earlier picture and blends the new one with itself, which shows no
  // change.
  if (OldTexture.empty()) OldTexture = tex;
  if (Node* n = picture.get())
    if (UiPort* port = ui()) {
      port->setPictureTexture(*n, "_MainTex", OldTexture);
      port->setPictureTexture(*n, "_MainTexB", NewTexture);
    }
  Task blend = tween(kTextureBlendSeconds, [this, picture](float k) {
    if (Node* n = picture.get())
      if (UiPort* port = ui()) port->setPictureFloat(*n, "_LerpValue", k);
  });
  co_await blend;
  // Moves up only after the blend, so the next fade starts from this picture: after A, a fade to B
  // blends A into B and leaves B here.
  OldTexture = tex;
}

void DialogueManager::FadeToNewPosition(Vec3 newPosition, float duration) {
  Node* self = node();
  if (!self) return;
  const Vec3 p0 = self->position();
  startTask(tween(duration, [me = self->ref(), p0, newPosition](float k) {
    // The last step sets the target itself, which avoids a rounding remainder. From x = 2 to x =
    // 10, k = 0.25 gives 4. The start is taken once, so other moves of the node meanwhile are
    // overwritten.
    if (Node* n = me.get()) n->setPosition(k < 1 ? p0 + (newPosition - p0) * k : newPosition);
  }));
}

void DialogueManager::ShowPointer(const DialogLine& line, bool /*isQuestPointer*/) {
  World* w = world();
  // Without the normal template no pointer appears, even if the step brings its own.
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
    // The step's factor multiplies the general one: 2 with an extra scaling of 0.5 gives 1.
    p->setLocalScale(Vec3(normalPointerScale * scaling));
    p->setPosition(target->position() + normalPointerPositionOffset + extraOffset);
    if (UiPort* port = ui()) port->setLabel(*p, line.Aufforderungstext);
    if (line.makePointerChildOfObject) p->setParent(target, true);
    // Calls add to this list; ClearPointers needs the entry to destroy the pointer later.
    Pointer.push_back(p->ref());
  }
}

void DialogueManager::ClearPointers() {
  World* w = world();
  // A pointer may already be gone, for instance along with the target it was parented to, so dead
  // references are skipped.
  for (auto& p : Pointer)
    if (Node* n = p.get(); n && w) w->destroy(n);
  Pointer.clear();
}

}  // namespace fp
