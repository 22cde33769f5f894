// DoubleEvent: a pair of events for a thing that starts and closes (a scene sets its
// listeners); StartMe invokes Started, CloseMe invokes Closed. A plain record, held by
// value. Main thread only.
#pragma once

#include "platform/core/event.h"

namespace fp {

struct DoubleEvent {
  Event<> Started;
  Event<> Closed;

  void StartMe() { Started.invoke(); }
  void CloseMe() { Closed.invoke(); }
};

}  // namespace fp
