// The mesh source that lets physics see what MeshRenderers draw: a node's collision mesh
// is the mesh of the MeshRenderer on it (positions, texture coordinates, triangles).
// Conversions are kept per mesh and version, so shapes rebuilt from an unchanged mesh
// cost nothing; after editing a mesh (shearing it) call Collider::refreshShape().
//
//   world.service<Physics>()->setMeshSource(renderMeshSource());
// The returned function owns its cache; main thread only.
#pragma once

#include "platform/physics/collision_mesh.h"

namespace fp {

MeshSource renderMeshSource();

}  // namespace fp
