/*
 * Turns pointer heights into a menu that fades in and out. OnMouseMove hands each position to
 * CheckForMenu, which compares it with two lines and, on a change of state, starts a fade, flips
 * menuvisible and fires the matching event. The fade is a task spread over frames, and fadeTask_
 * lets a new one stop its predecessor. onStart has to read the picture height first, since both
 * lines are measured from it.
 */
#include "ui/show_menu.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/task.h"
#include "platform/core/world.h"
#include "platform/input/callback_context.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"

namespace fp {

void showMenu::onStart() {
  if (Camera* c = myCamera.get()) {
    screenHeight_ = static_cast<float>(c->pixelRect().h);
  } else {
    log().warning("showMenu: '" + (node() ? node()->path() : std::string("?")) +
                  "' has no camera; the menu shows wherever the pointer is");
  }
  FadeOut();
}

void showMenu::OnMouseMove(const InputCallbackContext& context) {
  const Vec2 p = context.readVec2();
  CheckForMenu(p.x, p.y);
}

// With a height of 1080 and the default lines, the menu appears above y = 1060 and goes below y =
// 580; in between it stays as it is. Testing menuvisible makes each event fire once per change,
// not on every pointer move.
void showMenu::CheckForMenu(float /*x*/, float y) {
  if (y > screenHeight_ - upperBlendInLine && !menuvisible) {
    FadeIn();
    menuvisible = true;
    OnUIvisible.invoke();
  }
  if (y < screenHeight_ - lowerBlendOutLine && menuvisible) {
    FadeOut();
    menuvisible = false;
    OnUIInvisible.invoke();
  }
}

void showMenu::FadeIn() { fadeTo(1); }
void showMenu::FadeOut() { fadeTo(0); }

void showMenu::fadeTo(float target) {
  // Two fades running together would both write the group's alpha each frame.
  if (fadeTask_) stopTask(fadeTask_);
  fadeTask_ = startTask(fade(target));
}

Task showMenu::fade(float target) {
  Ref<CanvasGroup> group = UIElement;
  if (!group) co_return;
  // The full fade time is used whatever the starting opacity: from 0.4 to 1, the halfway point at
  // 0.35 s gives 0.7.
  const float from = group->alpha;
  const double start = world()->time();
  for (;;) {
    co_await EndOfFrame{};
    // Fetched again after each wait, as the group may have gone in the meantime.
    CanvasGroup* g = group.get();
    if (!g) co_return;
    const double k = std::min(1.0, (world()->time() - start) / kFadeSeconds);
    g->alpha = from + (target - from) * static_cast<float>(k);
    if (k >= 1) break;
  }
  if (CanvasGroup* g = group.get()) g->interactable = target >= 1;
  // Clears the handle so that the next fadeTo does not try to stop a finished task.
  fadeTask_ = 0;
}

// Switches the nodes at once, with no fade and no event; setting menuvisible lets CheckForMenu
// carry on from the new state.
void showMenu::Makevisible(bool visible) {
  for (auto& n : menuObjects)
    if (Node* m = n.get()) m->setActive(visible);
  menuvisible = visible;
}

void showMenu::dumpState(nlohmann::json& out) const { out["menuvisible"] = menuvisible; }

void registerShowMenu(Registry& r) {
  r.add<showMenu>("showMenu")
      .setting("upperBlendInLine", &showMenu::upperBlendInLine)
      .setting("lowerBlendOutLine", &showMenu::lowerBlendOutLine)
      .setting("menuvisible", &showMenu::menuvisible)
      .setting("menuObjects", &showMenu::menuObjects)
      .setting("myCamera", &showMenu::myCamera)
      .setting("UIElement", &showMenu::UIElement)
      .setting("OnUIvisible", &showMenu::OnUIvisible)
      .setting("OnUIInvisible", &showMenu::OnUIInvisible)
      .op("OnMouseMove", &showMenu::OnMouseMove)
      .op("CheckForMenu", &showMenu::CheckForMenu)
      .op("FadeIn", &showMenu::FadeIn)
      .op("FadeOut", &showMenu::FadeOut)
      .op("Makevisible", &showMenu::Makevisible);
}

}  // namespace fp
