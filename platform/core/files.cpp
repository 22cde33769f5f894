/*
 * Checks relative paths by their text alone, and replaces files through a temporary one. The
 * write, flush and close must all succeed before the rename, and each failure after the temporary
 * file exists also removes it.
 */
#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fp {

std::optional<std::filesystem::path> pathInside(const std::filesystem::path& root, std::string_view relative) {
  if (relative.empty() || relative.find('\\') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
  // Parts are compared whole: "a..b" passes, while "a/../b" is refused even though it would stay
  // inside root.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  return root / rel;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // The same folder means the same filesystem, which rename needs to replace the target in one
  // step.
  std::string tmpl = path.string() + ".tmpXXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail("cannot create a temporary file beside " + path.string());
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmpl.c_str());
      return fail("cannot write " + path.string());
    }
    // write may take fewer bytes than asked: if 4 of 10 are taken, the next call sends 6 from
    // offset 4.
    done += static_cast<size_t>(n);
  }
  ::fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmpl.c_str());
    return fail("cannot flush " + path.string());
  }
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    ::unlink(tmpl.c_str());
    return fail("cannot replace " + path.string());
  }
  return true;
}

}  // namespace fp
