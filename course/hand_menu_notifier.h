// An XR hand menu as the task conditions watch it (its OnHandMenuOpen). The hand menu
// implements it beside its Component base; conditions find it by dynamic_cast. The
// subscription ends the listening when reset. Main thread only.
#pragma once

#include <functional>

#include "platform/core/subscription.h"

namespace fp {

class HandMenuNotifier {
 public:
  virtual ~HandMenuNotifier() = default;
  [[nodiscard]] virtual Subscription onHandMenuOpen(std::function<void()> fn) = 0;
};

}  // namespace fp
