// Reading and writing the pixels of a picture by texture coordinates, and the colour
// under a ray hit: what the palette and the colouring tools take their colours from.
//
// Pixels are counted as texture coordinates count them: x to the right, y upwards from
// the bottom row. A texture coordinate picks pixel (floor(u * width), floor(v * height)),
// held inside the picture, so u = 1 or v = 1 picks the last column or row.
#pragma once

#include <optional>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace fp {

class Material;
struct RaycastHit;

// The pixel column or row that texture coordinate `t` picks in a picture `size` pixels
// across (0 for an empty picture).
int pixelIndex(float t, int size);

// Pixel (x, y), y counted from the bottom row; clear outside the picture.
Color texel(const Image& image, int x, int y);
void setTexel(Image& image, int x, int y, const Color& c);
// The pixel that texture coordinates `uv` pick.
Color texelAt(const Image& image, const Vec2& uv);

// The material's main texture ("_MainTex", else "_mainTexture"), as set on it.
TextureRef mainTexture(const Material& m);

// The colour under a hit: the pixel of the main texture of the hit node's renderer that
// the hit's texture coordinates pick. Nothing when the hit cannot be sampled: no node,
// no renderer, no material, no main texture, a texture that is not a picture in memory
// (a render target), or no mesh collider to give texture coordinates.
std::optional<Color> sampleHit(const RaycastHit& hit);

}  // namespace fp
