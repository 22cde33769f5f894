/*
 * Reads and writes the colour through one property name, so the setters compare against the same
 * value that materialColor returns. A line without a material is left alone.
 */
#include "aids/line_paint.h"

#include "platform/render/line_renderer.h"

namespace fp {

namespace {
constexpr const char* kColor = "_albedoColor";
}

MaterialRef ownLineMaterial(LineRenderer& line) { return line.material(0); }

void setMaterialColor(Material& m, const Color& c) {
  if (m.getColor(kColor) != c) m.setColor(kColor, c);
}

void setLineColor(LineRenderer& line, const Color& c) {
  if (auto m = ownLineMaterial(line)) setMaterialColor(*m, c);
}

Color materialColor(const Material& m) { return m.getColor(kColor); }

}  // namespace fp
