/*
 * Turns a local time into a file name and saves a picture under the first such name not yet taken.
 * saveScreenCapture asks screenCaptureName for one candidate after another, with the counter
 * rising from 1.
 */
#include "aids/screen_capture_file.h"

#include <system_error>

#include "platform/render/png.h"

namespace fp {

namespace {
// More pictures than this in one second means something is looping; stop rather than
// fill the folder.
constexpr int kMaxPerSecond = 1000;
}  // namespace

std::string screenCaptureStamp(const std::tm& local) {
  char buf[32];
  const size_t n = std::strftime(buf, sizeof buf, "%m-%d-%y (%H-%M-%S)", &local);
  return std::string(buf, n);
}

std::string screenCaptureName(const std::tm& local, int number) {
  std::string name = "screencapture" + screenCaptureStamp(local);
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".png";
}

std::optional<std::filesystem::path> saveScreenCapture(const Image& picture, const std::filesystem::path& folder,
                                                       const std::tm& local, std::string* error) {
  if (folder.empty()) {
    if (error) *error = "no data folder";
    return std::nullopt;
  }
  std::error_code ec;
  for (int number = 1; number <= kMaxPerSecond; ++number) {
    const auto path = folder / screenCaptureName(local, number);
    // A failed check counts as taken, so a file that may exist is not written over.
    if (std::filesystem::exists(path, ec) || ec) continue;
    // A failed write ends the search; a higher number is not tried.
    if (!savePng(picture, path, error)) return std::nullopt;
    return path;
  }
  if (error) *error = "more than " + std::to_string(kMaxPerSecond) + " pictures in one second";
  return std::nullopt;
}

}  // namespace fp
