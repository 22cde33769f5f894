// AxisLimiter: one handle of the desktop gizmo (ObjectModifier). The pointer entering
// it lights it ("SelectionAmount") and holds the desktop camera; dragging it selects its
// axis (OnAxisSelected, bound in the scene to the gizmo's LimitAxis) and moves the gizmo
// along that axis (translation handles) or turns it about it (rotation handles: the axis
// angle grows as the pointer circles counter-clockwise around the handle on the screen).
// Main thread only.
#pragma once

#include <vector>

#include "course/events.h"
#include "course/types.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_event.h"

namespace fp {

class Camera;
class MeshRenderer;
class ObjectModifier;
class Registry;

enum class ModifyType : int { Rotation = 0, Translation = 1, Scale = 2 };

class AxisLimiter : public Component,
                    public PointerEnterHandler,
                    public PointerExitHandler,
                    public BeginDragHandler,
                    public DragHandler,
                    public EndDragHandler {
 public:
  // ---- settings and state
  AxisSelection axis = AxisSelection::None;
  AxisSelectionEvent OnAxisSelected;
  Ref<Component> myCameraController;  // the desktop camera
  Ref<Camera> mainCamera;             // taken when the handle starts
  Ref<ObjectModifier> objectModifier;
  ModifyType modifyType = ModifyType::Translation;
  bool materialActive = false;
  Vec2 dragBeginMousePosition{0, 0};
  float beginDragAngle = 0;

  void onPointerEnter(const PointerEvent& e) override;
  void onPointerExit(const PointerEvent& e) override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;

  // The signed angle in degrees from `from` to `to` (counter-clockwise positive, -180..180).
  static float signedAngle(Vec2 from, Vec2 to);

  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;

 private:
  void setLit(bool lit);
  Camera* camera();

  std::vector<Ref<MeshRenderer>> meshRenderers_;
};

void registerAxisLimiter(Registry& r);

}  // namespace fp
