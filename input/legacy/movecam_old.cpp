/*
 * Drives a camera rig from polled keyboard and mouse state. Each update handles the keys, then
 * notes whether the pointer is over the UI, and runs moveMode while Space is held, which turns,
 * zooms and drags. The angles, distance and orthographic size live in fields, and applyAngles,
 * applyDistance and setProjection write them to the nodes and cameras. The top and side views
 * overwrite the angles and lock rotation, while the free view's pose waits in stored_ for
 * UseFreeCamera. onStart fills these fields from the scene and has to run before the first update.
 */
#include "input/legacy/movecam_old.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "input/legacy/ordered_clamp.h"
#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/input/input_service.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_text.h"

namespace fp {

namespace {
// An empty ref does nothing, so a scene may leave out buttons that have a shortcut.
void click(const Ref<Button>& b) {
  if (Button* x = b.get()) x->Press();
}
}  // namespace

// The component's own node stands in when no rig is set, so callers use the result unchecked.
Node* movecam_old::rig() const { return CameraRig ? CameraRig.get() : node(); }

// Searches anew on each call: below the pitch node, then below this node, then the render
// service's main camera. The result can still be null, and callers have to check it.
Camera* movecam_old::camera() const {
  if (Node* p = pitch.get())
    if (Camera* c = p->getComponentInChildren<Camera>(true)) return c;
  if (Camera* c = node()->getComponentInChildren<Camera>(true)) return c;
  auto* rs = world() ? world()->service<RenderService>() : nullptr;
  return rs ? rs->mainCamera() : nullptr;
}

// Null without a world or an input service; update and CameraRotation then return, and Zoom takes
// the wheel as 0.
const DeviceStates* movecam_old::devices() const {
  auto* input = world() ? world()->service<InputService>() : nullptr;
  return input ? &input->system().devices() : nullptr;
}

void movecam_old::onStart() {
  // Signed angles make 350 read as -10, so that they compare properly with limits around zero.
  if (Node* p = pitch.get()) pitch_ = signedAngle(p->localEulerAngles().x);
  if (Node* h = heading.get()) heading_ = signedAngle(h->localEulerAngles().y);
  Node* r = rig();
  // Height and plane are fixed once, here. Later drags run on the level plane through this
  // starting point and put the rig back at this height.
  rigHeight_ = r->position().y;
  planePoint_ = r->position();
  // An orthographic start passes OrthograhicSize to both cameras; a perspective start moves the
  // camera to distance_Cam, whatever position the scene gave it.
  if (camera() && camera()->orthographic) setProjection(true);
  else applyDistance();
  // Gives stored_ a real pose from the start, so a restore has something to return to even if no
  // view was switched before. It must follow the reading of the angles above.
  SaveCameraPostion();
  if (Node* s = SaveCanvas.get()) s->setActive(false);
  if (Node* p = pivot_object.get()) p->setActive(false);
  if (Node* p = pivot_objectB.get()) p->setActive(false);
  showIndicator();
}

void movecam_old::update(float) {
  const DeviceStates* d = devices();
  if (!d) return;
  keys(*d);
  auto* events = world()->service<UiEventSystem>();
  // Refreshed before moveMode, which uses it to tell a grab of the ground from a press on the UI.
  over_UI = events && events->isPointerOverUi();
  // Leaving move mode ends a drag. Pressing Space again with the mouse button still down does not
  // resume it, since a drag starts only on a fresh press.
  if (in_move_mode) moveMode(*d);
  else dragging_ = false;
}

// Shortcuts act on the frame of the press, so holding a key does not repeat them. Space, Shift and
// Escape are read as held instead.
void movecam_old::keys(const DeviceStates& d) {
  const KeyboardState& k = d.keyboard;
  auto pressed = [&](Key key) { return k.pressedThisFrame[static_cast<size_t>(key)]; };
  if (pressed(Key::F1)) UseFreeCamera();
  if (pressed(Key::F2)) UseTopView();
  if (pressed(Key::F3)) UseSideView();
  if (pressed(Key::F4)) UsePerspectiveView();
  if (pressed(Key::F5)) UseOrthographicView();
  if (pressed(Key::F6)) click(FileButton);
  if (pressed(Key::Tab)) click(GlobalRotationButton);
  if (pressed(Key::F)) click(FlowChartButton);
  if (pressed(Key::G)) click(PivotVisibilityButton);
  if (pressed(Key::Q)) click(StopCalculationButton);
  if (pressed(Key::E)) click(StartCalculationButton);
  if (pressed(Key::B)) {
    Toggle* t = BlueprintVisibilityButton.get();
    // With Shift, B presses the blueprint button and forces the toggle on; B alone flips the
    // toggle.
    if (k.isDown(Key::LeftShift) || k.isDown(Key::RightShift)) {
      click(BlueprintButton);
      if (t) t->SetIsOn(true);
    } else if (t) {
      t->SetIsOn(!t->isOn);
    }
  }
  if (k.isDown(Key::Escape)) Quit();
  const bool move = k.isDown(Key::Space);
  // The indicator is touched only when the mode changes, not on each frame.
  if (move != in_move_mode) {
    in_move_mode = move;
    showIndicator();
  }
}

void movecam_old::moveMode(const DeviceStates& d) {
  const MouseState& m = d.mouse;
  if (m.isDown(MouseButton::Right) && allow_rotation) CameraRotation();
  Zoom();
  const size_t left = static_cast<size_t>(MouseButton::Left);
  // The UI and draggable-object tests count only at the press, so a running drag goes on when the
  // pointer crosses a panel. A press whose ray misses the ground starts no drag.
  if (m.pressedThisFrame[left] && !dragging_ && !over_UI && !over_draggable_object)
    dragging_ = groundPoint(m.position, grabPoint_);
  if (dragging_ && m.isDown(MouseButton::Left)) {
    Vec3 now;
    if (groundPoint(m.position, now)) {
      Node* r = rig();
      // grabPoint_ stays fixed in the world, and the rig moves against the pointer's shift.
      // Grabbed at x = 2 with the pointer now at x = 5, the rig moves by -3, and a camera riding
      // on it sees the grabbed point under the pointer again.
      Vec3 p = r->position() - (now - grabPoint_);
      p.y = rigHeight_;  // the ground plane is level: the rig keeps its height
      r->setPosition(p);
    }
  }
  // The second test also ends the drag when the button is up but no release was reported in this
  // frame.
  if (m.releasedThisFrame[left] || !m.isDown(MouseButton::Left)) dragging_ = false;
}

// Writes out only on success, so a miss leaves the caller's value alone. A ray from height 5 with
// direction.y -0.5 meets a plane at height 1 at t = (1 - 5) / -0.5 = 8.
bool movecam_old::groundPoint(Vec2 screen, Vec3& out) const {
  Camera* c = camera();
  if (!c) return false;
  const Ray ray = c->screenPointToRay(screen);
  // A nearly level ray would divide by almost zero and put the point absurdly far away.
  if (std::abs(ray.direction.y) < 1e-6f) return false;
  const float t = (planePoint_.y - ray.origin.y) / ray.direction.y;
  if (t < 0) return false;  // the ground lies behind the camera
  out = ray.at(t);
  return true;
}

// Reads the devices itself because scenes can call it as an operation too. The mouse delta is
// already the movement of one frame, so no time step is applied.
void movecam_old::CameraRotation() {
  const DeviceStates* d = devices();
  if (!d) return;
  const Vec2 axis = d->mouse.delta * kMouseAxisPerPixel;
  pitch_ += verticalSpeed * axis.y;
  // Clamping the stored angle keeps movement beyond the limit from adding up, so turning back acts
  // at once.
  if (limit_pitch) pitch_ = orderedClamp(pitch_, pitchfromto);
  heading_ += horizontalSpeed * axis.x;
  if (limit_heading) heading_ = orderedClamp(heading_, headingfromto);
  applyAngles();
}

// Changes the size in orthographic projection and the distance in perspective, never both in one
// call. The wheel is added with the sign of scrollspeed: at -2, one step up takes a distance of 10
// to 8. In move mode this runs on each frame, so the limits are applied even with the wheel at
// rest.
void movecam_old::Zoom() {
  const DeviceStates* d = devices();
  const float wheel = d ? d->mouse.scroll.y : 0.0f;
  Camera* c = camera();
  if (c && c->orthographic) {
    OrthograhicSize += wheel * scrollspeed;
    if (limitzoom) OrthograhicSize = orderedClamp(OrthograhicSize, OrthographicSizefromto);
    // The projection is orthographic already; the call is there to hand the new size to both
    // cameras.
    setProjection(true);
  } else {
    distance_Cam += wheel * scrollspeed;
    if (limitzoom) distance_Cam = orderedClamp(distance_Cam, zoomfromto);
    applyDistance();
  }
}

void movecam_old::applyAngles() {
  if (Node* p = pitch.get()) p->setLocalEulerAngles(Vec3(pitch_, 0, 0));
  if (Node* h = heading.get()) h->setLocalEulerAngles(Vec3(0, heading_, 0));
}

// The camera backs off along its parent's z axis: a distance of 10 gives a local position of (0,
// 0, -10). A camera on the component's own node or on the rig is left alone, because the write
// would move the whole rig.
void movecam_old::applyDistance() {
  Camera* c = camera();
  if (c && c->node() != node() && c->node() != rig()) c->node()->setLocalPosition(Vec3(0, 0, -distance_Cam));
}

// Keeps the second camera in step with the main one; either may be missing. In perspective the
// size is left untouched, as it has no effect there.
void movecam_old::setProjection(bool orthographic) {
  for (Camera* c : {camera(), secondCamera.get()}) {
    if (!c) continue;
    c->orthographic = orthographic;
    if (orthographic) c->orthographicSize = OrthograhicSize;
  }
}

void movecam_old::showIndicator() {
  if (Node* n = MoveModusIndicator.get()) n->setActive(in_move_mode);
}

void movecam_old::UseTopView() {
  // Only the free view's pose is kept: top after side still returns to the free pose.
  if (cameraView == CameraView::free) SaveCameraPostion();
  cameraView = CameraView::top;
  setProjection(true);
  heading_ = 0;
  // Looks straight down. The limits in pitchfromto do not matter here, since only CameraRotation
  // clamps the angles.
  pitch_ = 90;
  applyAngles();
  allow_rotation = false;
}

void movecam_old::UseSideView() {
  // Has to come before the angles are overwritten, or stored_ would hold the side view's angles in
  // place of the free pose.
  if (cameraView == CameraView::free) SaveCameraPostion();
  cameraView = CameraView::side;
  setProjection(true);
  heading_ = 0;
  pitch_ = 0;
  applyAngles();
  allow_rotation = false;
}

// The old view is noted before it is overwritten: choosing the free view while already in it must
// not throw the camera back to an older pose. useOrthographicView holds the free view's own
// projection, which the top and side views leave unchanged.
void movecam_old::UseFreeCamera() {
  const bool wasFree = cameraView == CameraView::free;
  cameraView = CameraView::free;
  setProjection(useOrthographicView);
  if (!wasFree) RestoreCameraPosition();
  allow_rotation = true;
}

void movecam_old::UsePerspectiveView() {
  // Top and side views stay orthographic, so the request is ignored there and the free view's
  // choice is kept.
  if (cameraView != CameraView::free) return;
  useOrthographicView = false;
  setProjection(false);
}

void movecam_old::UseOrthographicView() {
  if (cameraView != CameraView::free) return;
  useOrthographicView = true;
  setProjection(true);
}

// The values go in by position and must match the field order of stored_. OrthograhicSize is not
// among them, so a zoom made in the top or side view carries over.
void movecam_old::SaveCameraPostion() {
  stored_ = {distance_Cam, pitch_, heading_, rig()->position()};
}

// The fields are set first because applyAngles and applyDistance read them.
void movecam_old::RestoreCameraPosition() {
  distance_Cam = stored_.distance;
  pitch_ = stored_.pitch;
  heading_ = stored_.heading;
  rig()->setPosition(stored_.rigPosition);
  applyAngles();
  applyDistance();
}

// The mode flips even when no button is set; only the label update needs one, with its text
// somewhere under the button's first child.
void movecam_old::SwitchGlobalLocalRotation() {
  use_global_rotation = !use_global_rotation;
  Button* b = GlobalRotationButton.get();
  Node* label = b && b->node() ? b->node()->child(0) : nullptr;
  if (UiText* t = label ? label->getComponentInChildren<UiText>(true) : nullptr)
    t->SetText(use_global_rotation ? "Globale Rotation (tab)" : "Lokale Rotation (tab)");
}

void movecam_old::toogleNameVisibility() { shownames_permanent = !shownames_permanent; }

// Fills only the refs that are empty, so pivots that still exist are not doubled. A new one
// appears at the rig's position without rotation, and without a template nothing is made.
void movecam_old::RestorePivot() {
  const Vec3 at = rig()->position();
  if (!pivot_object && pivotTemplate)
    if (Node* n = world()->instantiate(*pivotTemplate, at, Quat(1, 0, 0, 0))) pivot_object = n->ref();
  if (!pivot_objectB && pivotTemplateB)
    if (Node* n = world()->instantiate(*pivotTemplateB, at, Quat(1, 0, 0, 0))) pivot_objectB = n->ref();
}

void movecam_old::Quit() {
  // A request: the program ends after this frame, the way every other quit ends it.
  World* w = world();
  // Escape is read as held and calls this on frame after frame; the test keeps it to one request
  // and one log line.
  if (!w || w->quitRequested()) return;
  log().info("movecam_old: quitting");
  w->requestQuit();
}

void movecam_old::dumpState(nlohmann::json& out) const {
  out["cameraView"] = static_cast<int>(cameraView);
  out["pitch"] = pitch_;
  out["heading"] = heading_;
  out["distance_Cam"] = distance_Cam;
  out["OrthograhicSize"] = OrthograhicSize;
  out["in_move_mode"] = in_move_mode;
  out["over_UI"] = over_UI;
  out["dragging"] = dragging_;
  out["use_global_rotation"] = use_global_rotation;
  out["allow_rotation"] = allow_rotation;
}

void registerMovecamOld(Registry& r) {
  // The settings heading and pitch are node references. The angles pitch_ and heading_ are not
  // settings: onStart takes them from those nodes.
  r.add<movecam_old>("movecam_old")
      .setting("cameraView", &movecam_old::cameraView)
      .setting("useOrthographicView", &movecam_old::useOrthographicView)
      .setting("horizontalSpeed", &movecam_old::horizontalSpeed)
      .setting("verticalSpeed", &movecam_old::verticalSpeed)
      .setting("CameraRig", &movecam_old::CameraRig)
      .setting("heading", &movecam_old::heading)
      .setting("pitch", &movecam_old::pitch)
      .setting("secondCamera", &movecam_old::secondCamera)
      .setting("distance_Cam", &movecam_old::distance_Cam)
      .setting("scrollspeed", &movecam_old::scrollspeed)
      .setting("allow_rotation", &movecam_old::allow_rotation)
      .setting("limit_heading", &movecam_old::limit_heading)
      .setting("headingfromto", &movecam_old::headingfromto)
      .setting("limit_pitch", &movecam_old::limit_pitch)
      .setting("pitchfromto", &movecam_old::pitchfromto)
      .setting("limitzoom", &movecam_old::limitzoom)
      .setting("zoomfromto", &movecam_old::zoomfromto)
      .setting("OrthograhicSize", &movecam_old::OrthograhicSize)
      .setting("OrthographicSizefromto", &movecam_old::OrthographicSizefromto)
      .setting("MoveModusIndicator", &movecam_old::MoveModusIndicator)
      .setting("SaveCanvas", &movecam_old::SaveCanvas)
      .setting("pivot_object", &movecam_old::pivot_object)
      .setting("pivot_objectB", &movecam_old::pivot_objectB)
      .setting("pivotTemplate", &movecam_old::pivotTemplate)
      .setting("pivotTemplateB", &movecam_old::pivotTemplateB)
      .setting("GlobalRotationButton", &movecam_old::GlobalRotationButton)
      .setting("FlowChartButton", &movecam_old::FlowChartButton)
      .setting("BlueprintButton", &movecam_old::BlueprintButton)
      .setting("FileButton", &movecam_old::FileButton)
      .setting("PivotVisibilityButton", &movecam_old::PivotVisibilityButton)
      .setting("StopCalculationButton", &movecam_old::StopCalculationButton)
      .setting("StartCalculationButton", &movecam_old::StartCalculationButton)
      .setting("BlueprintVisibilityButton", &movecam_old::BlueprintVisibilityButton)
      .setting("shownames_permanent", &movecam_old::shownames_permanent)
      .setting("use_global_rotation", &movecam_old::use_global_rotation)
      .op("UseFreeCamera", &movecam_old::UseFreeCamera)
      .op("UseTopView", &movecam_old::UseTopView)
      .op("UseSideView", &movecam_old::UseSideView)
      .op("UsePerspectiveView", &movecam_old::UsePerspectiveView)
      .op("UseOrthographicView", &movecam_old::UseOrthographicView)
      .op("SwitchGlobalLocalRotation", &movecam_old::SwitchGlobalLocalRotation)
      .op("toogleNameVisibility", &movecam_old::toogleNameVisibility)
      .op("RestorePivot", &movecam_old::RestorePivot)
      .op("SaveCameraPostion", &movecam_old::SaveCameraPostion)
      .op("RestoreCameraPosition", &movecam_old::RestoreCameraPosition)
      .op("Quit", &movecam_old::Quit)
      .op("Zoom", &movecam_old::Zoom)
      .op("CameraRotation", &movecam_old::CameraRotation);
}

}  // namespace fp
