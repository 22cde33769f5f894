/*
 * Turns texture coordinates into pixels and finds the colour under a ray hit. sampleHit goes from
 * the hit to the renderer, its material and the main texture, and gives up with nullopt at the
 * first missing link; texelAt then picks the pixel.
 */
#include "tools/texture_pick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/node.h"
#include "platform/physics/colliders.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"

namespace fp {

int pixelIndex(float t, int size) {
  if (size <= 0 || !std::isfinite(t)) return 0;
  // Floor comes before the clamp: with size 4, t = 0.5 gives column 2, t = 1 gives 4 and is held
  // to 3, and t = -0.1 gives -1 and is held to 0.
  const float scaled = std::floor(t * static_cast<float>(size));
  // t = 1 lands one past the last pixel; it means the last one.
  return static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(size - 1)));
}

// The row is flipped because y counts from the bottom while the image is addressed from the top:
// at height 4, y = 0 reads row 3.
Color texel(const Image& image, int x, int y) { return image.pixel(x, image.height - 1 - y); }

void setTexel(Image& image, int x, int y, const Color& c) { image.setPixel(x, image.height - 1 - y, c); }

Color texelAt(const Image& image, const Vec2& uv) {
  return texel(image, pixelIndex(uv.x, image.width), pixelIndex(uv.y, image.height));
}

TextureRef mainTexture(const Material& m) {
  if (TextureRef t = m.getTexture("_MainTex")) return t;
  return m.getTexture("_mainTexture");
}

std::optional<Color> sampleHit(const RaycastHit& hit) {
  if (!hit.node || !hit.hasTextureCoord || !dynamic_cast<MeshCollider*>(hit.collider)) return std::nullopt;
  auto* renderer = hit.node->getComponent<RendererComponent>();
  if (!renderer || renderer->materialCount() == 0) return std::nullopt;
  MaterialRef material;
  // The first material that is set wins; later ones are ignored.
  renderer->forEachDrawMaterial([&](const MaterialRef& m) {
    if (!material) material = m;
  });
  if (!material) return std::nullopt;
  TextureRef texture = mainTexture(*material);
  if (!texture || texture->isRenderTarget() || texture->image().empty()) return std::nullopt;
  return texelAt(texture->image(), hit.textureCoord);
}

}  // namespace fp
