// TempFolder: a folder of one test's own under the system's temporary folder, named after
// the process and the running test, and removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace fp::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& relative) const { return path_ / relative; }
  // Writes `text` to the file at `relative`, making its folders.
  void write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

}  // namespace fp::test
