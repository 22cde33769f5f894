// Writing a line renderer's look: its colour goes to the line's own material instance
// ("_albedoColor"), so lines that share a material never change each other.
// Main thread only.
#pragma once

#include "platform/core/math.h"
#include "platform/render/material.h"

namespace fp {

class LineRenderer;

// The line's own material (made on first use), nullptr when the line has none.
MaterialRef ownLineMaterial(LineRenderer& line);
// Sets the colour of the line's own material, only when it differs.
void setLineColor(LineRenderer& line, const Color& c);
void setMaterialColor(Material& m, const Color& c);
// The colour a material shows ("_albedoColor").
Color materialColor(const Material& m);

}  // namespace fp
