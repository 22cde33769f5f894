// Generated primitive meshes: the solids placed objects are made of, plus plane and
// quad. Each fits the unit box centred on the origin (plane: 10 x 10 on y = 0, facing
// up; quad: 1 x 1 on z = 0, facing -z, towards a camera looking along +z), carries
// unit outward normals and texture coordinates in [0, 1]. Pure functions.
#pragma once

#include <optional>
#include <string_view>

#include "platform/render/mesh.h"

namespace fp {

enum class Primitive { Sphere, Box, Ramp, Cylinder, Cone, Pyramid, Plane, Quad };

MeshRef makeSphere(int segments = 32, int rings = 16);
MeshRef makeBox();
// Wedge: full height at the back (z = +0.5), sloping down to the front edge.
MeshRef makeRamp();
MeshRef makeCylinder(int segments = 32);
MeshRef makeCone(int segments = 32);
// Square base at y = -0.5, apex at y = +0.5.
MeshRef makePyramid();
MeshRef makePlane(int cells = 10);
MeshRef makeQuad();
MeshRef makePrimitive(Primitive p);

// "sphere", "box"/"cube", "ramp"/"wedge", "cylinder", "cone"/"kegel", "pyramid",
// "plane", "quad"; case-insensitive.
std::optional<Primitive> primitiveFromName(std::string_view name);

}  // namespace fp
