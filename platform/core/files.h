// Writing files so that a failed or interrupted write never destroys what was there:
// the data goes to a temporary file beside the target, is flushed, then renamed over it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace fp {

// Returns false (and `error`, if given, says why) when the file could not be written;
// the previous file, if any, is then untouched.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace fp
