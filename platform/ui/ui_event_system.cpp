/*
 * Turns mouse, touch, ray, wheel and key input into handler calls on nodes. An input call finds or
 * creates the record for its pointer, stores the new position or ray in that record's event, and
 * passes it to process, which hit-tests, refreshes hover and compares the old pressed flag with
 * the new one to choose press, drag or release. The event lives on between calls, so press leaves
 * in it the targets that drag and release read later. Text and keys bypass the pointers and go to
 * the selected node.
 */
#include "platform/ui/ui_event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// Enabled components of `n` that implement handler H, taken before any is called so
// handlers may change the node while the event is delivered.
template <class H>
std::vector<Ref<Component>> handlersOn(Node* n) {
  std::vector<Ref<Component>> out;
  if (!n) return out;
  for (const auto& c : n->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) out.push_back(c);
  return out;
}

// Calls the handlers from a snapshot, testing each one again just before its call because an
// earlier handler may have disabled it. The result says whether the node had a handler at the
// start, not whether one was called.
template <class H, class F>
bool execute(Node* n, F&& call) {
  auto hs = handlersOn<H>(n);
  for (auto& r : hs) {
    Component* c = r.get();
    if (c && c->isActiveAndEnabled()) call(*dynamic_cast<H*>(c));
  }
  return !hs.empty();
}

// The first node from `n` up that has a handler H.
template <class H>
Node* handlerNode(Node* n) {
  for (; n; n = n->parent())
    if (!handlersOn<H>(n).empty()) return n;
  return nullptr;
}

// The event goes to the nearest node that has the handler and stops there; ancestors further up do
// not get it.
template <class H, class F>
Node* executeHierarchy(Node* n, F&& call) {
  Node* target = handlerNode<H>(n);
  if (target) execute<H>(target, call);
  return target;
}

int buttonIndex(PointerButton b) { return static_cast<int>(b); }

}  // namespace

UiEventSystem::UiEventSystem(World& world, UiSystem& ui)
    : world_(world), ui_(ui), clipboard_(std::make_unique<Clipboard>()) {}

UiEventSystem::~UiEventSystem() = default;

// A null argument is ignored, so clipboard_ stays set and clipboard() can dereference it without a
// test.
void UiEventSystem::setClipboard(std::unique_ptr<Clipboard> c) {
  if (c) clipboard_ = std::move(c);
}

// Each mouse button has its own record, because its slot is the button index and the id is
// ignored; two buttons can thus be held with separate press and drag targets. Touches and rays use
// their id as the slot, and the kind in the key keeps equal numbers apart. The map keeps
// references valid when other pointers are added, which the callers rely on while handlers run.
UiEventSystem::Pointer& UiEventSystem::pointer(PointerKind kind, int id, PointerButton button) {
  const int slot = kind == PointerKind::Mouse ? buttonIndex(button) : id;
  auto [it, fresh] = pointers_.try_emplace(Key{static_cast<int>(kind), slot});
  Pointer& p = it->second;
  if (fresh) {
    p.ev.kind = kind;
    p.ev.pointerId = kind == PointerKind::Mouse ? kMouse : id;
    p.ev.button = button;
    p.ev.system = &ui_;
  }
  return p;
}

UiHit UiEventSystem::hitTest(Pointer& p) {
  UiHit h;
  // A ray pointer brings its ray from setRay. For the other kinds the ray is rebuilt from the
  // screen position on each test, so the scene fallback below and the event's camera match that
  // position.
  if (p.ev.kind == PointerKind::Ray) {
    if (p.ev.ray) h = ui_.raycastRay(*p.ev.ray);
  } else {
    std::optional<CameraView> cam;
    p.ev.ray = ui_.screenRay(p.ev.position, &cam);
    p.ev.camera = cam;
    h = ui_.raycastScreen(p.ev.position);
  }
  if (!h && sceneRaycast_ && p.ev.ray) {
    if (auto s = sceneRaycast_(*p.ev.ray); s && s->node) {
      h.node = s->node;
      h.isUi = false;
      h.distance = s->distance;
      h.worldPosition = s->point;
      h.worldNormal = s->normal;
      h.textureCoord = s->textureCoord;
      h.screenPosition = p.ev.position;
    }
  }
  return h;
}

void UiEventSystem::exitAll(Pointer& p) {
  // The chain is moved out before any handler runs, so a nested call finds it empty and does not
  // send the same exits twice. The event's pointerEnter is reset only after the calls, so exit
  // handlers can still read it.
  auto chain = std::move(p.hoveredChain);
  p.hoveredChain.clear();
  for (auto& r : chain)
    if (Node* n = r.get()) execute<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.onPointerExit(p.ev); });
  p.hoveredNode.reset();
  p.ev.pointerEnter.reset();
}

// Hover covers the node under the pointer and all its ancestors. Moving from A to its sibling B
// below a common parent P turns the chain A, P into B, P: A gets an exit, B gets an enter, and P
// gets neither because it is in both chains.
void UiEventSystem::updateHover(Pointer& p, Node* newEnter) {
  if (!newEnter) {
    exitAll(p);
    return;
  }
  if (p.hoveredNode.get() == newEnter) return;
  // The new chain, leaf first.
  std::vector<Node*> chain;
  for (Node* n = newEnter; n; n = n->parent()) chain.push_back(n);
  auto inChain = [&](Node* n) { return std::find(chain.begin(), chain.end(), n) != chain.end(); };
  // Leave what is no longer under the pointer, leaf first.
  std::vector<Ref<Node>> kept;
  auto old = std::move(p.hoveredChain);
  p.hoveredChain.clear();
  for (auto& r : old) {
    Node* n = r.get();
    if (!n) continue;
    if (inChain(n)) {
      kept.push_back(r);
    } else {
      execute<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.onPointerExit(p.ev); });
    }
  }
  p.hoveredNode = newEnter->ref();
  p.ev.pointerEnter = p.hoveredNode;
  // Enter what is newly under it, leaf first.
  for (Node* n : chain) {
    const bool had = std::any_of(kept.begin(), kept.end(), [&](const Ref<Node>& r) { return r.get() == n; });
    p.hoveredChain.push_back(n->ref());
    if (!had) execute<PointerEnterHandler>(n, [&](PointerEnterHandler& h) { h.onPointerEnter(p.ev); });
  }
}

// Starts a press: resets the per-press state, moves the selection, sends pointer down, then
// settles the click count and the click and drag targets. Those are written after onPointerDown,
// so a down handler still sees the earlier values.
void UiEventSystem::press(Pointer& p) {
  PointerEvent& e = p.ev;
  e.pressed = true;
  e.eligibleForClick = true;
  e.delta = {0, 0};
  e.dragging = false;
  e.useDragThreshold = true;
  e.pressPosition = e.position;
  e.press = e.current;
  if (e.ray) p.pressDirection = e.ray->direction;
  p.hasLastLocal = false;
  Node* over = e.current.node;
  // Holds the node by Ref because the selection and down handlers run before it is looked up again
  // below.
  Ref<Node> overRef = over ? over->ref() : Ref<Node>();

  // Only the left button moves the selection. Pressing where neither the node nor an ancestor has
  // a SelectHandler passes null and so clears it.
  if (e.button == PointerButton::Left) {
    Node* sel = handlerNode<SelectHandler>(over);
    if (sel != selected()) setSelected(sel);
  }
  Node* pressedNode = executeHierarchy<PointerDownHandler>(overRef.get(), [&](PointerDownHandler& h) { h.onPointerDown(e); });
  // A node with a click handler but no down handler still counts as pressed, so repeated clicks on
  // it are counted too.
  if (!pressedNode) pressedNode = handlerNode<PointerClickHandler>(overRef.get());
  const double now = world_.unscaledTime();
  // The interval runs from press to press and is renewed each time. With 0.3 seconds, presses on
  // one node at 1.00, 1.20 and 1.45 count 1, 2 and 3; a further one at 2.00 starts again at 1.
  if (pressedNode && pressedNode == p.lastPress.get() && now - e.clickTime < doubleClickTime)
    ++e.clickCount;
  else
    e.clickCount = 1;
  e.clickTime = now;
  e.pointerPress = pressedNode ? pressedNode->ref() : Ref<Node>();
  e.rawPointerPress = overRef;
  Node* click = handlerNode<PointerClickHandler>(overRef.get());
  e.pointerClick = click ? click->ref() : Ref<Node>();
  p.lastPress = e.pointerPress;
  Node* dragNode = handlerNode<DragHandler>(overRef.get());
  e.pointerDrag = dragNode ? dragNode->ref() : Ref<Node>();
  // Runs before drag first reads useDragThreshold, so a change to that flag here decides whether
  // the threshold applies to this press.
  if (dragNode)
    execute<InitializePotentialDragHandler>(dragNode, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(e); });
}

void UiEventSystem::drag(Pointer& p) {
  PointerEvent& e = p.ev;
  Node* dragNode = e.pointerDrag.get();
  if (!dragNode) return;
  if (!e.dragging) {
    bool beyond = !e.useDragThreshold;
    if (!beyond) {
      if (e.kind == PointerKind::Ray && e.ray) {
        // The angle between the pressed and the current direction. Rounding can push the dot
        // product slightly above 1, where acos gives NaN and the comparison would fail, hence the
        // clamp.
        const float c = std::clamp(glm::dot(glm::normalize(p.pressDirection), glm::normalize(e.ray->direction)), -1.0f, 1.0f);
        beyond = glm::degrees(std::acos(c)) >= rayDragThreshold;
      } else {
        // Measured straight from the press position, not along the path. With a threshold of 10, a
        // press at (100, 100) starts dragging at (106, 108), which is exactly 10 away.
        beyond = glm::length(e.position - e.pressPosition) >= dragThreshold;
      }
    }
    if (!beyond) return;
    // The flag is set after the call, so onBeginDrag still sees dragging as false. The same
    // movement then continues to onDrag below.
    execute<BeginDragHandler>(dragNode, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    e.dragging = true;
  }
  // When the drag belongs to another node than the press, such as a list around a button, the
  // pressed node gets its up now and loses the click. Resetting pointerPress keeps release from
  // sending a second up. If both are the same node, the click stays possible.
  if (Node* pressNode = e.pointerPress.get(); pressNode && pressNode != dragNode) {
    execute<PointerUpHandler>(pressNode, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    e.eligibleForClick = false;
    e.pointerPress.reset();
    e.rawPointerPress.reset();
  }
  // Read again because the begin or up handlers above may have removed the node.
  if (Node* d = e.pointerDrag.get()) execute<DragHandler>(d, [&](DragHandler& h) { h.onDrag(e); });
}

// Ends a press in a fixed order: up, click, drop, end drag. The targets are cleared last so that
// these handlers can still read them from the event.
void UiEventSystem::release(Pointer& p) {
  PointerEvent& e = p.ev;
  e.pressed = false;
  if (Node* n = e.pointerPress.get()) execute<PointerUpHandler>(n, [&](PointerUpHandler& h) { h.onPointerUp(e); });
  // Compares click handlers, not the nodes hit: releasing over another child of the same button
  // still clicks, while releasing over a different button does not.
  Node* clickNow = handlerNode<PointerClickHandler>(e.current.node);
  Node* clickNode = e.pointerClick.get();
  if (clickNode && clickNode == clickNow && e.eligibleForClick)
    execute<PointerClickHandler>(clickNode, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  if (e.pointerDrag.get() && e.dragging) {
    executeHierarchy<DropHandler>(e.current.node, [&](DropHandler& h) { h.onDrop(e); });
    if (Node* d = e.pointerDrag.get()) execute<EndDragHandler>(d, [&](EndDragHandler& h) { h.onEndDrag(e); });
  }
  e.eligibleForClick = false;
  e.dragging = false;
  e.pointerPress.reset();
  e.rawPointerPress.reset();
  e.pointerClick.reset();
  e.pointerDrag.reset();
}

void UiEventSystem::process(Pointer& p, bool pressed, bool moved) {
  p.active = true;
  p.ev.current = hitTest(p);
  // One mouse has a record per button, so only the left one follows hover; otherwise a node could
  // get an enter for each button.
  const bool tracksHover = p.ev.kind != PointerKind::Mouse || p.ev.button == PointerButton::Left;
  // Ray pointers report movement in the pressed element's plane.
  if (p.ev.kind == PointerKind::Ray && p.ev.ray && p.ev.pressed) {
    // The delta is the step between two ray hits in the pressed node's plane, in its local units:
    // hits at x 10 and then 14 give 4. The first hit after a press only stores the point, and a
    // ray that misses the plane leaves the delta at zero.
    p.ev.delta = {0, 0};
    if (Node* n = p.ev.press.node)
      if (auto hit = intersectLocalPlane(*p.ev.ray, n->worldMatrix())) {
        const Vec2 local(hit->local);
        if (p.hasLastLocal) p.ev.delta = local - p.lastLocal;
        p.lastLocal = local;
        p.hasLastLocal = true;
      }
  }
  // Holds the state before this call, as press and release change it. If neither the old nor the
  // new state is pressed, only hover is updated.
  const bool was = p.ev.pressed;
  if (tracksHover) updateHover(p, p.ev.current.node);
  if (pressed && !was) {
    press(p);
  } else if (pressed && was) {
    if (moved) drag(p);
  } else if (!pressed && was) {
    release(p);
  }
}

void UiEventSystem::mouseMove(Vec2 pos) {
  const Vec2 delta = pos - mousePos_;
  const bool moved = delta != Vec2(0, 0);
  mousePos_ = pos;
  for (int b = 0; b < 3; ++b) {
    const auto button = static_cast<PointerButton>(b);
    auto it = pointers_.find(Key{static_cast<int>(PointerKind::Mouse), b});
    // The left record is processed even when it is up because it carries hover; other buttons
    // matter only while held.
    if (button != PointerButton::Left && (it == pointers_.end() || !it->second.ev.pressed)) continue;
    Pointer& p = pointer(PointerKind::Mouse, kMouse, button);
    p.ev.delta = delta;
    p.ev.position = pos;
    // Passing the record's own pressed state means a move can drag but cannot press or release.
    process(p, p.ev.pressed, moved);
  }
}

void UiEventSystem::mouseButton(PointerButton button, bool pressed) {
  Pointer& p = pointer(PointerKind::Mouse, kMouse, button);
  p.ev.delta = {0, 0};
  p.ev.position = mousePos_;
  process(p, pressed, false);
}

void UiEventSystem::setPointer(int id, Vec2 pos, bool pressed) {
  if (id == kMouse) {
    // Moving first makes a press or release land at the new position, and a held drag reaches it
    // before the release.
    mouseMove(pos);
    Pointer& p = pointer(PointerKind::Mouse, kMouse, PointerButton::Left);
    if (p.ev.pressed != pressed) mouseButton(PointerButton::Left, pressed);
    return;
  }
  auto key = Key{static_cast<int>(PointerKind::Touch), id};
  const bool known = pointers_.count(key) > 0;
  if (!pressed && (!known || !pointers_[key].ev.pressed)) return;  // a finger that is not down
  Pointer& p = pointer(PointerKind::Touch, id);
  // A new touch has no earlier position, so its delta is zero rather than a jump from the default
  // one.
  const Vec2 delta = known ? pos - p.ev.position : Vec2(0, 0);
  p.ev.delta = delta;
  p.ev.position = pos;
  process(p, pressed, delta != Vec2(0, 0));
  if (!pressed) {
    // A lifted finger hovers nothing, so it leaves its whole chain before the record goes. The
    // next touch with this id starts from a new record.
    exitAll(p);
    pointers_.erase(key);
  }
}

void UiEventSystem::setRay(int id, const Vec3& origin, const Vec3& direction, bool pressed) {
  Pointer& p = pointer(PointerKind::Ray, id);
  const float len = glm::length(direction);
  Ray r;
  r.origin = origin;
  // Unit length makes the comparison below independent of how long the given vector is; a
  // near-zero vector would divide by zero and becomes kForward.
  r.direction = len > 1e-9f ? direction / len : kForward;
  const bool moved = !p.ev.ray || p.ev.ray->origin != r.origin || p.ev.ray->direction != r.direction;
  p.ev.ray = r;
  process(p, pressed, moved);
}

void UiEventSystem::removeRay(int id) {
  auto key = Key{static_cast<int>(PointerKind::Ray), id};
  auto it = pointers_.find(key);
  if (it == pointers_.end()) return;
  if (it->second.ev.pressed) {
    // With no current node, release finds neither a click nor a drop target: a vanished ray sends
    // up and end drag, but no click and no drop.
    it->second.ev.current = {};
    release(it->second);
  }
  exitAll(it->second);
  pointers_.erase(key);
}

void UiEventSystem::scroll(Vec2 delta) {
  Pointer& p = pointer(PointerKind::Mouse, kMouse, PointerButton::Left);
  p.ev.position = mousePos_;
  p.ev.current = hitTest(p);
  updateHover(p, p.ev.current.node);
  p.ev.scrollDelta = delta;
  executeHierarchy<ScrollHandler>(p.ev.current.node, [&](ScrollHandler& h) { h.onScroll(p.ev); });
  // The event is reused, so the wheel value is cleared to keep it out of later events.
  p.ev.scrollDelta = {0, 0};
}

void UiEventSystem::typeText(std::string_view utf8) {
  if (Node* n = selected()) execute<TextInputHandler>(n, [&](TextInputHandler& h) { h.onTextInput(utf8); });
}

void UiEventSystem::key(UiKey k, KeyMods mods) {
  if (Node* n = selected()) execute<TextInputHandler>(n, [&](TextInputHandler& h) { h.onKey(k, mods); });
}

void UiEventSystem::setSelected(Node* n) {
  if (n == selected_.get()) return;
  Ref<Node> old = selected_;
  // Changed before the handlers run, so both onDeselect and onSelect see the new node in
  // selected().
  selected_ = n ? n->ref() : Ref<Node>();
  if (Node* o = old.get()) execute<DeselectHandler>(o, [](DeselectHandler& h) { h.onDeselect(); });
  if (n) execute<SelectHandler>(n, [](SelectHandler& h) { h.onSelect(); });
}

bool UiEventSystem::isPointerOverUi(int id) const {
  const UiHit h = hovered(id);
  return h.node && h.isUi;
}

bool UiEventSystem::isRayOverUi(int id) const {
  const UiHit h = rayHovered(id);
  return h.node && h.isUi;
}

bool UiEventSystem::isScreenPointOverUi(Vec2 pos) { return static_cast<bool>(ui_.raycastScreen(pos)); }

// Answers from the last hit test without a new one. An unknown pointer or one that hovers nothing
// gives an empty hit.
UiHit UiEventSystem::hovered(int id) const {
  const Key key = id == kMouse ? Key{static_cast<int>(PointerKind::Mouse), 0} : Key{static_cast<int>(PointerKind::Touch), id};
  auto it = pointers_.find(key);
  if (it == pointers_.end() || !it->second.hoveredNode) return {};
  return it->second.ev.current;
}

UiHit UiEventSystem::rayHovered(int id) const {
  auto it = pointers_.find(Key{static_cast<int>(PointerKind::Ray), id});
  if (it == pointers_.end() || !it->second.hoveredNode) return {};
  return it->second.ev.current;
}

Vec2 UiEventSystem::mousePosition() const { return mousePos_; }

void UiEventSystem::onInput(World&) {
  // UI may have moved under pointers that stand still.
  for (auto& [key, p] : pointers_) {
    // Set by process, so a record made by scroll alone is not refreshed here until the mouse moves
    // or a button changes.
    if (!p.active) continue;
    const bool tracksHover = p.ev.kind != PointerKind::Mouse || p.ev.button == PointerButton::Left;
    if (!tracksHover) continue;
    p.ev.current = hitTest(p);
    updateHover(p, p.ev.current.node);
  }
}

}  // namespace fp
