// Image: an RGBA8 picture in memory (rows top to bottom), and Texture: an image the
// renderer draws with. A texture's version grows whenever its pixels change, so the
// GPU copy is refreshed lazily (painting changes pictures every frame).
// A render-target texture is drawn into by cameras and blits; its pixels live on the
// GPU only (read them back through the render service), its image holds just the size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace fp {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

  Image() = default;
  Image(int w, int h, Color fill = {0, 0, 0, 0});
  bool empty() const { return width <= 0 || height <= 0; }
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, const Color& c);
  // Bilinear sample at texture coordinates (u right, v up, as meshes use them).
  Color sample(const Vec2& uv) const;
};

class Texture {
 public:
  explicit Texture(Image image, std::string name = {}) : image_(std::move(image)), name_(std::move(name)) {}
  // A render target of w x h (8-bit RGBA colour, 16-bit or better depth).
  static std::shared_ptr<Texture> makeRenderTarget(int w, int h, std::string name = {}) {
    Image size;
    size.width = w > 0 ? w : 1;
    size.height = h > 0 ? h : 1;
    auto t = std::make_shared<Texture>(std::move(size), std::move(name));
    t->renderTarget_ = true;
    return t;
  }
  bool isRenderTarget() const { return renderTarget_; }
  const Image& image() const { return image_; }
  // For writing pixels: bumps the version.
  Image& editImage() {
    ++version_;
    return image_;
  }
  uint64_t version() const { return version_; }
  const std::string& name() const { return name_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }

 private:
  Image image_;
  std::string name_;
  uint64_t version_ = 1;
  bool renderTarget_ = false;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace fp
