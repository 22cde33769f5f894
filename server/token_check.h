// The shared token's test, in time that does not depend on where the texts differ.
#pragma once

#include <string_view>

namespace fp::store {

bool sameToken(std::string_view given, std::string_view expected);

}  // namespace fp::store
