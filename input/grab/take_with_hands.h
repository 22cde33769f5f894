// TakeWithHands: lets a scene make an object follow the left or the right hand and let
// it go again. Taking remembers the object's pose relative to the hand at that moment;
// after all per-frame updates (the hands have moved by then) the object is put back at
// that pose relative to the hand, so it moves and turns with the hand without jumping
// into it. A held object's dynamic rigid body is made kinematic while held and put back
// as it was on the drop, so gravity and the simulation do not fight the hand.
//
// Scenes call TakeWithRightHand / TakeWithLeftHand (node) and DropObjectInRightHand /
// DropObjectInLeftHand; an interactable's select events can call TakeWithSelectingHand
// and DropFromSelectingHand, which pick the hand whose interactor selected it.
// The hands and the held objects are not owned. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/xr/interaction_event.h"

namespace fp {

class Node;
class Registry;

class TakeWithHands : public Component {
 public:
  // ---- settings
  Ref<Node> leftHand, rightHand;
  // True while the hand holds something (taking sets it, dropping clears it); a scene
  // may clear it to stop the following and keep the object where it is.
  bool takeWithRightHand = false;
  bool takeWithLeftHand = false;

  void TakeWithRightHand(Ref<Node> object) { take(right_, rightHand, takeWithRightHand, std::move(object), "right"); }
  void TakeWithLeftHand(Ref<Node> object) { take(left_, leftHand, takeWithLeftHand, std::move(object), "left"); }
  void DropObjectInRightHand() { drop(right_, takeWithRightHand); }
  void DropObjectInLeftHand() { drop(left_, takeWithLeftHand); }
  // The hand whose node holds the selecting interactor takes (drops) the selected node.
  void TakeWithSelectingHand(const InteractionEvent& e);
  void DropFromSelectingHand(const InteractionEvent& e);

  // What a hand holds now (nullptr: nothing).
  Node* heldInRightHand() const { return right_.object.get(); }
  Node* heldInLeftHand() const { return left_.object.get(); }

  void dumpState(nlohmann::json& out) const override;

 protected:
  void lateUpdate(float dt) override;
  void onDestroy() override;

 private:
  struct Held {
    Ref<Node> object;
    Vec3 relativePosition{0, 0, 0};  // in the hand's frame
    Quat relativeRotation{1, 0, 0, 0};
    bool madeKinematic = false;      // its body was dynamic before the take
  };
  void take(Held& held, const Ref<Node>& hand, bool& flag, Ref<Node> object, const char* side);
  void drop(Held& held, bool& flag);
  void release(Held& held);
  static void follow(Held& held, const Node* hand);
  enum class Side { None, Left, Right };
  Side sideOf(const InteractionEvent& e) const;

  Held left_, right_;
};

void registerTakeWithHands(Registry& r);

}  // namespace fp
