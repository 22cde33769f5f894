// OutOfInventory: an object waiting in a holder. Grabbed and moved further than
// mindistance from its place it comes out (a top node of its own, no longer the
// holder's); let go nearer, it springs back. While held its colour tells which it will be.
//
// It listens to its grab interactable's select entered and exited itself and, when the
// object comes out, drops only those listeners: whatever else listens to the grab stays.
// Main thread only.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class Registry;
class XRBaseInteractable;

class OutOfInventory : public Component {
 public:
  // ---- settings
  float mindistance = 0.2f;                 // in the holder's units
  Ref<XRBaseInteractable> grabScript;       // empty: the one on this node
  Color normaleFarbe{0.5f, 0.5f, 0.5f, 1};  // held beyond mindistance
  Color inactiveFarbe{0.5f, 0.5f, 0.5f, 1}; // held within it

  // ---- state
  Vec3 Startpos{0, 0, 0};
  bool isSelected = false;

  void MoveMeOut();
  void MoveMeInt();
  // Local distance from the place in the holder.
  float distanceFromStart() const;
  bool takenOut() const { return out_; }

 protected:
  void onCreate() override;
  void onStart() override;
  void update(float dt) override;

 private:
  void paint(const Color& c);
  std::vector<Subscription> grabListeners_;
  bool out_ = false;
};

void registerOutOfInventory(Registry& r);

}  // namespace fp
