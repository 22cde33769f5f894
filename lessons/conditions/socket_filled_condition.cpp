/*
 * Starts the manager's listening and forwards OnFilled as a true report; without a manager nothing
 * is watched.
 */
#include "lessons/conditions/socket_filled_condition.h"

#include "lessons/conditions/socket_manager.h"

namespace fp {

void SocketFilledCondition::SetStartValues() {
  filled_.reset();
  SocketManager* sm = socketManager.get();
  if (!sm) return;
  sm->StartListening();
  filled_ = sm->OnFilled.subscribe([this] { MissionAccomplished(true); });
}

}  // namespace fp
