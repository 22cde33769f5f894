// A loopback port nobody listens on right now, for tests that start a server or need an
// address where nothing answers.
#pragma once

namespace fp::test {

// Bound for a moment, never listened on, closed. Throws when the system has none.
int freeLoopbackPort();

}  // namespace fp::test
