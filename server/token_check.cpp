#include "server/token_check.h"

namespace fp::store {

bool sameToken(std::string_view given, std::string_view expected) {
  // Every byte of the expected token is looked at whatever was given, and the difference is
  // gathered without an early return.
  unsigned diff = given.size() == expected.size() ? 0u : 1u;
  for (size_t i = 0; i < expected.size(); ++i) {
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0u;
    diff |= g ^ static_cast<unsigned char>(expected[i]);
  }
  volatile unsigned sink = diff;
  return sink == 0 && !expected.empty();
}

}  // namespace fp::store
