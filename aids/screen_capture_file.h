// Scene-camera pictures in the data folder: "screencapture" + the local time as
// "MM-dd-yy (HH-mm-ss)" + ".png". A second picture within the same second gets a counter
// after the time ("screencapture03-15-24 (14-05-09)-2.png"), so no picture replaces an
// earlier one. Each is written to a temporary file and renamed into place, so a reader
// never sees half a picture and a failed write leaves nothing behind. Stateless; main
// thread (the free name is chosen, then written, without a lock).
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/image.h"

namespace fp {

// "MM-dd-yy (HH-mm-ss)" of a local time.
std::string screenCaptureStamp(const std::tm& local);
// The file name of the `number`th picture of that second (1: no counter).
std::string screenCaptureName(const std::tm& local, int number = 1);
// Writes `picture` under the first free name of its second in `folder` (made when
// missing). The path written, or nullopt and `error`.
std::optional<std::filesystem::path> saveScreenCapture(const Image& picture, const std::filesystem::path& folder,
                                                       const std::tm& local, std::string* error = nullptr);

}  // namespace fp
