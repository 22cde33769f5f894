// OpenedInventoryCondition: done when the learner opens the inventory, or in the
// headset one of the listed hand menus. Stops listening after the first report.
#pragma once

#include <vector>

#include "lessons/condition.h"
#include "platform/core/subscription.h"

namespace fp {

class OpenedInventoryCondition : public Condition {
 public:
  Ref<Component> inventory;               // offers InventoryNotifier
  std::vector<Ref<Component>> xRHandmenu;  // each offers HandMenuNotifier

  void SetStartValues() override;
  void RemoveListener();

 protected:
  void StopWatching() override;

 private:
  std::vector<Subscription> watches_;
  uint64_t onReport_ = 0;
};

}  // namespace fp
