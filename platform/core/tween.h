// tween: a timed task that calls `apply` once per frame with the share of `seconds`
// that has passed, from 0 when it starts to exactly 1 when the time is up. Fades,
// blends and timed moves are written as one `apply` each.
//
//   Ref<Node> n = ...;
//   startTask(tween(0.2, [n](float k) { if (Node* x = n.get()) setAlpha(*x, k); }));
//   Task t = tween(1.0, blend);  // inside another task: name it, then await it
//   co_await t;
//
// The call with 0 comes at once, in the frame the tween starts; each later frame gets
// elapsed / seconds until the time is up, and that frame gets 1. With `seconds` ≤ 0 the
// only call is the one with 1. Elapsed time is engine time, so it follows the world's
// time scale. The tween belongs to whoever starts or awaits it and stops with them:
// `apply` should hold weak references to what it changes. Await a named tween, not a
// call inside the co_await: GCC 12 destroys the temporaries of a co_await expression
// twice, which releases what the function captured twice. Main thread only.
#pragma once

#include <functional>

#include "platform/core/task.h"

namespace fp {

Task tween(double seconds, std::function<void(float)> apply);

}  // namespace fp
