// Where this build's source tree is: the default content folder and the tests' fixtures
// are found from it. The path is compiled into one generated file only, so that no other
// file's compile line names the folder and builds in other clones share the compiler cache.
#pragma once

#include <filesystem>

namespace fp {

std::filesystem::path sourceDir();

}  // namespace fp
