// UiEventSystem: turns pointer, wheel and keyboard input into UI events.
//
// The app feeds it through a plain API (the input devices are wired by the app):
//   setPointer(kMouse, pos, leftDown)        the mouse (or mouseMove/mouseButton per button)
//   setPointer(touchId >= 0, pos, down)      each finger; lifting it ends the touch
//   setRay(id, origin, direction, pressed)   an XR controller ray; removeRay(id) when gone
//   scroll(delta), typeText(utf8), key(UiKey, mods)
// Screen positions are pixels, origin bottom-left, y up. Each call is handled at once:
// the pointer is hit-tested (UI first; the scene ray hook only when no UI is hit), and
// enter/leave, down, up, click, begin drag, drag, end drag and drop are delivered to the
// handlers (pointer_event.h). Hover is refreshed each frame in the input phase, so UI
// that moves under a still pointer gets enter and leave too.
//
// A click goes to the click handler that the pointer was pressed and released over; a
// drag starts once the pointer moved dragThreshold pixels (rays: degrees) from where it
// was pressed, and a drag that leaves the pressed element cancels its click.
// Owned by the world (installUi). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/world.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class UiSystem;

// What the scene ray hook reports (physics ray cast against the scene).
struct SceneHit {
  Node* node = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Vec2 textureCoord{0, 0};
};

class UiEventSystem : public Service {
 public:
  static constexpr int kMouse = -1;
  using SceneRaycast = std::function<std::optional<SceneHit>(const Ray& ray)>;

  UiEventSystem(World& world, UiSystem& ui);
  ~UiEventSystem() override;

  // ---- input
  void setPointer(int id, Vec2 screenPos, bool pressed);
  void mouseMove(Vec2 screenPos);
  void mouseButton(PointerButton button, bool pressed);
  void setRay(int id, const Vec3& origin, const Vec3& direction, bool pressed);
  void removeRay(int id);
  void scroll(Vec2 delta);
  void typeText(std::string_view utf8);
  void key(UiKey key, KeyMods mods = {});

  // ---- queries
  // Whether the pointer is over a UI element now (mouse: kMouse; touches by id).
  bool isPointerOverUi(int id = kMouse) const;
  bool isRayOverUi(int id) const;
  // A fresh hit test of a screen point against the UI only.
  bool isScreenPointOverUi(Vec2 screenPos);
  // What the pointer is over (UI or scene), or nothing.
  UiHit hovered(int id = kMouse) const;
  UiHit rayHovered(int id) const;
  Vec2 mousePosition() const;

  // ---- selection (keyboard focus)
  Node* selected() const { return selected_.get(); }
  void setSelected(Node* n);

  // ---- scene fallback
  // Ray cast against the scene, used for a pointer only when no UI element is hit; its
  // node then gets the same pointer events as UI elements do.
  void setSceneRaycast(SceneRaycast fn) { sceneRaycast_ = std::move(fn); }
  // The scene ray in use (empty when none), so a caller can narrow it for a while.
  const SceneRaycast& sceneRaycast() const { return sceneRaycast_; }

  // ---- settings
  float dragThreshold = 10;     // pixels
  float rayDragThreshold = 1;   // degrees
  double doubleClickTime = 0.3; // seconds between clicks counted together

  Clipboard& clipboard() { return *clipboard_; }
  void setClipboard(std::unique_ptr<Clipboard> c);

  void onInput(World&) override;
  void onNodeDestroyed(Node&) override {}

 private:
  struct Pointer {
    PointerEvent ev;
    bool active = false;
    Ref<Node> hoveredNode;
    std::vector<Ref<Node>> hoveredChain;
    Ref<Node> lastPress;
    Vec3 pressDirection{0, 0, 1};
    Vec2 lastLocal{0, 0};
    bool hasLastLocal = false;
  };
  using Key = std::pair<int, int>;  // (kind, id)
  Pointer& pointer(PointerKind kind, int id, PointerButton button = PointerButton::Left);
  void process(Pointer& p, bool pressed, bool moved);
  UiHit hitTest(Pointer& p);
  void updateHover(Pointer& p, Node* newEnter);
  void exitAll(Pointer& p);
  void press(Pointer& p);
  void release(Pointer& p);
  void drag(Pointer& p);

  World& world_;
  UiSystem& ui_;
  std::map<Key, Pointer> pointers_;
  Ref<Node> selected_;
  SceneRaycast sceneRaycast_;
  std::unique_ptr<Clipboard> clipboard_;
  Vec2 mousePos_{0, 0};
};

}  // namespace fp
