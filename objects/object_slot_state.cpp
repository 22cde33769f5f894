/*
 * Moves the state of a placed object between its live node and a save record. On capture, kind,
 * pose and scale go straight into the record, while colour, gravity, lock and line points become
 * JSON text. On apply, the caller passes that text already parsed as LineValues.
 */
#include "objects/object_slot_state.h"

#include "objects/view_options.h"
#include "objects/xr_my_grab_interactable.h"
#include "platform/core/colors.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"

namespace fp {

bool isLockedObject(const Node& n) {
  // The grab component decides when it is present: isSelectable false means locked, whatever
  // ViewOptions says. A node with neither component counts as unlocked.
  if (auto* grab = n.getComponent<XRMyGrabInteractable>()) return !grab->isSelectable;
  auto* vo = n.getComponent<ViewOptions>();
  return vo ? !vo->isGrabable : false;
}

SceneObject captureObject(Node& n, Log& log, std::string* problem) {
  SceneObject o;
  ViewOptions* vo = n.getComponent<ViewOptions>();
  o.objectInScene = n.ref();
  o.geometryType = vo ? vo->geometryType : GeometryType::Sphere;
  o.position = n.position();
  o.scale = n.localScale();
  o.rotation = n.rotation();
  LineValues v;
  v.color = vo ? vo->GetColor() : colors::white;
  auto* body = n.getComponent<Rigidbody>();
  v.useGravity = body && body->useGravity;
  v.isLocked = isLockedObject(n);
  std::optional<std::string> text;
  if (o.geometryType == GeometryType::Line3D) {
    log.info("new LineObject");
    if (auto* line = n.getComponentInChildren<LineRenderer>(true)) v.linePositions = line->positions;
    text = toJson(v, problem);
  } else {
    // The cast picks the ObjectsValues overload, so a figure that is not a line gets no
    // linePositions member.
    text = toJson(static_cast<const ObjectsValues&>(v), problem);
  }
  if (text) o.objectsValuesString = std::move(*text);
  return o;
}

void applyObject(Node& copy, const SceneObject& record, const LineValues& values, bool keepLook) {
  if (record.geometryType == GeometryType::Line3D && !keepLook)
    if (auto* line = copy.getComponentInChildren<LineRenderer>(true)) line->positions = values.linePositions;
  if (auto* body = copy.getComponent<Rigidbody>()) body->useGravity = values.useGravity;
  if (auto* grab = copy.getComponent<XRMyGrabInteractable>()) grab->isSelectable = !values.isLocked;
  if (ViewOptions* vo = copy.getComponent<ViewOptions>()) {
    // The lock goes to both components, so isLockedObject gives the same answer whichever one it
    // finds.
    vo->isGrabable = !values.isLocked;
    // A figure made of differently coloured parts saves its body's colour; painting every
    // part with it would lose the figure's look, so an unchanged colour is left alone.
    if (!keepLook && vo->GetColor() != values.color) vo->SetColor(values.color);
  }
  copy.setPosition(record.position);
  copy.setRotation(record.rotation);
  if (!keepLook) copy.setLocalScale(record.scale);
}

}  // namespace fp
