// Conditions without a watch of their own: the scene reports for them by binding an
// event to their MissionAccomplished (an object taken, all rabbits gone).
#pragma once

#include "lessons/condition.h"

namespace fp {

class TakeObjectCondition : public Condition {};

class AlleHasenWegCondition : public Condition {};

}  // namespace fp
