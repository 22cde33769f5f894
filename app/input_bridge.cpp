/*
 * Feeds the UI event system by two routes: onInput passes on the polled mouse and touch state,
 * while handleSdlEvent passes on text and editing keys as they arrive. A scripted click goes
 * through the simulated devices instead of calling the UI, and releaseIn_ ties it to the later
 * onInput that lets the button go. Until connectUi has run, nothing is forwarded to the UI.
 */
#include "app/input_bridge.h"

#include <SDL.h>

#include <optional>

#include "platform/input/input_service.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_system.h"

namespace fp::app {

InputBridge::InputBridge(World& world, InputService& input) : world_(world), input_(input) {}

bool InputBridge::click(const std::string& pathOrName, int scriptLine) {
  const std::string where = "Script line " + std::to_string(scriptLine) + ": ";
  Node* node = world_.find(pathOrName, false);
  if (!node || !node->activeInHierarchy()) {
    world_.log().warning(where + "no active node '" + pathOrName + "' to click");
    return false;
  }
  std::optional<Vec2> screen;
  // A UI element without a screen centre falls through to the camera projection below.
  if (ui_ && node->getComponent<RectTransform>()) screen = ui_->screenCenterOf(*node);
  if (!screen) {
    // A scene node: where the main camera sees it.
    auto* rs = world_.service<RenderService>();
    Camera* cam = rs ? rs->mainCamera() : nullptr;
    if (cam) {
      const Vec3 s = cam->worldToScreenPoint(node->position());
      // A depth of zero or less means the point is not in front of the camera, so its x and y
      // would be meaningless.
      if (s.z > 0) screen = Vec2(s.x, s.y);
    }
  }
  if (!screen) {
    world_.log().warning(where + "'" + pathOrName + "' is not on the screen");
    return false;
  }
  auto& sim = input_.simulated();
  sim.mouseMove(*screen);
  sim.mouseButton(MouseButton::Left, true);
  // With 1, the next onInput only counts down to 0; the one after that releases the button and
  // leaves -1, the idle value.
  releaseIn_ = 1;
  return true;
}

namespace {
std::optional<UiKey> uiKeyOf(const SDL_Keysym& k) {
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  switch (k.sym) {
    case SDLK_BACKSPACE: return UiKey::Backspace;
    case SDLK_DELETE: return UiKey::Delete;
    case SDLK_LEFT: return UiKey::Left;
    case SDLK_RIGHT: return UiKey::Right;
    case SDLK_UP: return UiKey::Up;
    case SDLK_DOWN: return UiKey::Down;
    case SDLK_HOME: return UiKey::Home;
    case SDLK_END: return UiKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return UiKey::Enter;
    case SDLK_ESCAPE: return UiKey::Escape;
    case SDLK_TAB: return UiKey::Tab;
    // The letter keys count only with Ctrl. Without it they give no key here, because the plain
    // letter arrives as SDL_TEXTINPUT and would otherwise be handled twice.
    case SDLK_a: return ctrl ? std::optional(UiKey::SelectAll) : std::nullopt;
    case SDLK_c: return ctrl ? std::optional(UiKey::Copy) : std::nullopt;
    case SDLK_x: return ctrl ? std::optional(UiKey::Cut) : std::nullopt;
    case SDLK_v: return ctrl ? std::optional(UiKey::Paste) : std::nullopt;
    default: return std::nullopt;
  }
}
}  // namespace

void InputBridge::handleSdlEvent(const SDL_Event& e) {
  if (!events_) return;
  if (e.type == SDL_TEXTINPUT) {
    events_->typeText(e.text.text);
  } else if (e.type == SDL_KEYDOWN) {
    if (auto k = uiKeyOf(e.key.keysym)) {
      KeyMods mods;
      mods.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      mods.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      events_->key(*k, mods);
    }
  }
}

void InputBridge::typeText(const std::string& text) {
  if (!events_) return;
  // A written "\n" at the end presses Enter after the text (a script line holds no line break).
  const bool enter = text.size() >= 2 && text.compare(text.size() - 2, 2, "\\n") == 0;
  // The mark is two characters, a backslash and an n. So abc\n types "abc" and then presses Enter,
  // while \n alone leaves nothing to type and only presses Enter.
  const std::string typed = enter ? text.substr(0, text.size() - 2) : text;
  if (!typed.empty()) events_->typeText(typed);
  if (enter) events_->key(UiKey::Enter, KeyMods{});
}

void InputBridge::onInput(World&) {
  // Stands before the UI check, so a scripted press is let go even when no UI is connected.
  if (releaseIn_ >= 0 && releaseIn_-- == 0) input_.simulated().mouseButton(MouseButton::Left, false);
  if (!events_) return;
  const DeviceStates& d = input_.system().devices();
  const MouseState& m = d.mouse;
  // The position goes out before the buttons, and also on a press without movement, so the UI
  // handles the press at the current place.
  if (m.delta != Vec2(0) || m.pressedThisFrame[0] || m.pressedThisFrame[1] || m.pressedThisFrame[2])
    events_->mouseMove(m.position);
  // The index b reads both this table and the device's button flags, so the two orders must match.
  static constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right, PointerButton::Middle};
  for (size_t b = 0; b < 3; ++b) {
    // A press and release within one frame still reach the UI as a click.
    if (m.pressedThisFrame[b]) events_->mouseButton(kButtons[b], true);
    if (m.releasedThisFrame[b]) events_->mouseButton(kButtons[b], false);
  }
  if (m.scroll != Vec2(0)) events_->scroll(m.scroll);
  for (const TouchSlot& t : d.touch.slots) {
    if (!t.active || t.finger < 0) continue;
    // A finger that has ended or was cancelled is still sent once its slot is seen active, with
    // false, so the UI learns that it was lifted.
    events_->setPointer(t.finger, t.position, t.active && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled);
  }
}

}  // namespace fp::app
