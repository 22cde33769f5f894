// Pointer events and the handler interfaces through which components receive them.
//
// A component that wants an event derives from the matching handler and overrides it,
// e.g. `class ClickableObject : public Component, public PointerClickHandler`. The event
// system delivers an event to the first node, from the hit node up through its parents,
// that has an enabled component implementing the handler, and calls every such component
// on that node. Enter and leave go to every node of the hovered chain. This works the
// same for UI elements and, through the scene ray hook, for scene nodes.
//
// Screen positions are pixels, origin bottom-left, y up. Events are passed by reference
// for the duration of the call only. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/camera_view.h"

namespace fp {

class Node;
class Canvas;
class Graphic;
class RectTransform;
class UiSystem;

enum class PointerKind : uint8_t { Mouse, Touch, Ray };
enum class PointerButton : uint8_t { Left, Right, Middle };

// What a pointer is over: a UI graphic, or a scene node found by the scene ray hook.
struct UiHit {
  Node* node = nullptr;         // nullptr: nothing
  Graphic* graphic = nullptr;   // set for UI hits
  Canvas* canvas = nullptr;     // set for UI hits
  bool isUi = false;
  float distance = 0;           // along the ray (0 for screen-space canvases)
  Vec3 worldPosition{0, 0, 0};
  Vec3 worldNormal{0, 0, -1};
  Vec2 screenPosition{0, 0};
  Vec2 localPosition{0, 0};     // UI hits: the point in the graphic's rectangle space
  Vec2 textureCoord{0, 0};      // scene hits on mesh colliders; UI hits: 0..1 across the rectangle
  int depth = 0;                // draw order within its canvas (higher is on top)
  explicit operator bool() const { return node != nullptr; }
};

struct PointerEvent {
  int pointerId = -1;
  PointerKind kind = PointerKind::Mouse;
  PointerButton button = PointerButton::Left;
  Vec2 position{0, 0};        // screen pixels (ray pointers: 0)
  Vec2 delta{0, 0};           // since the previous event; ray pointers: local units of the pressed element
  Vec2 pressPosition{0, 0};
  std::optional<Ray> ray;     // the pointer's world ray (camera ray for screen pointers when a camera exists)
  std::optional<CameraView> camera;  // the camera that saw the pointer, for screen pointers
  UiHit current;              // under the pointer now
  UiHit press;                // under the pointer when it was pressed
  Ref<Node> pointerEnter;
  Ref<Node> pointerPress;
  Ref<Node> rawPointerPress;
  Ref<Node> pointerDrag;
  Ref<Node> pointerClick;
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  bool useDragThreshold = true;  // handlers of onInitializePotentialDrag may switch it off
  int clickCount = 0;
  double clickTime = 0;
  Vec2 scrollDelta{0, 0};     // wheel notches; y > 0 rolls away from the user
  UiSystem* system = nullptr;

  // The pointer in the local rectangle space of `rt` (its pivot at 0): the screen point
  // for screen canvases, the ray's crossing of the element's plane for world canvases.
  // False when the pointer cannot reach that plane.
  bool localPointIn(const RectTransform& rt, Vec2& out) const;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void onPointerEnter(const PointerEvent& e) = 0;
};
class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void onPointerExit(const PointerEvent& e) = 0;
};
class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
};
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& e) = 0;
};
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& e) = 0;
};
class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void onInitializePotentialDrag(PointerEvent& e) = 0;
};
class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& e) = 0;
};
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
};
class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& e) = 0;
};
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void onDrop(const PointerEvent& e) = 0;
};
class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void onScroll(const PointerEvent& e) = 0;
};
// Selection: the element that receives typed text and keys.
class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void onSelect() = 0;
};
class DeselectHandler {
 public:
  virtual ~DeselectHandler() = default;
  virtual void onDeselect() = 0;
};

// Editing keys as the UI understands them; the app maps its keyboard to these.
enum class UiKey : uint8_t {
  Backspace, Delete, Left, Right, Up, Down, Home, End, Enter, Escape, Tab,
  SelectAll, Copy, Cut, Paste,
};
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
};

class TextInputHandler {
 public:
  virtual ~TextInputHandler() = default;
  virtual void onTextInput(std::string_view utf8) = 0;
  virtual void onKey(UiKey key, KeyMods mods) = 0;
};

}  // namespace fp
