// Interfaces of the components that the task conditions watch and that arrive with
// their own subsystems: a clickable scene object, the inventory, a hand menu, a
// lever-like movement limit, the grab flag of a placed object, and a scene camera.
//
// Each is implemented beside Component by the component it names; conditions find it
// by dynamic_cast on the component or node they are given. Subscriptions end the
// listening when reset. Main thread only.
#pragma once

#include <functional>

#include "course/hand_menu_notifier.h"  // the XR hand menu, which the ui library implements
#include "platform/core/ref.h"
#include "platform/core/subscription.h"

namespace fp {

class Node;

// A scene object the learner can click (its OnClick).
class ClickNotifier {
 public:
  virtual ~ClickNotifier() = default;
  [[nodiscard]] virtual Subscription onClicked(std::function<void()> fn) = 0;
};

// The inventory (its OnInventoryOpened).
class InventoryNotifier {
 public:
  virtual ~InventoryNotifier() = default;
  [[nodiscard]] virtual Subscription onInventoryOpened(std::function<void()> fn) = 0;
};

// A movement limit that fires when its trigger point is reached (its triggerReached).
class TriggerNotifier {
 public:
  virtual ~TriggerNotifier() = default;
  [[nodiscard]] virtual Subscription onTriggerReached(std::function<void()> fn) = 0;
};

// The grab interactable of a placed object: a filled socket makes it unselectable
// (its isSelectable flag) before switching it off.
class GrabLock {
 public:
  virtual ~GrabLock() = default;
  virtual void setSelectable(bool selectable) = 0;
};

// A camera the learner places, which shows central or parallel projection and saves
// pictures: its projection now and how many pictures it saved in each.
class PictureCamera {
 public:
  virtual ~PictureCamera() = default;
  virtual bool showsParallelProjection() const = 0;
  virtual int picturesSavedIn(bool parallel) const = 0;
};

}  // namespace fp
