// The engine's ray lives in the core; cameras make them from screen points.
#pragma once

#include "platform/core/ray.h"
