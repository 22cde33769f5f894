// Files: writing so that a failed or interrupted write never destroys what was there
// (the data goes to a temporary file beside the target, is flushed, then renamed over it),
// and finding a file named by content data without leaving the folder it belongs in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

// `root / relative` when `relative` names a file inside `root`; nullopt when it is empty,
// absolute, has a backslash (a Windows-style path in a file made elsewhere) or a ".."
// part anywhere. Content files name other files this way, and none may reach outside.
std::optional<std::filesystem::path> pathInside(const std::filesystem::path& root, std::string_view relative);

// Returns false (and `error`, if given, says why) when the file could not be written;
// the previous file, if any, is then untouched.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace fp
