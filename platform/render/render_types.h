// Registers the renderer's component types with their settings and operations:
//   Camera, MeshRenderer, LineRenderer, Light (and the abstract base "Renderer").
// Enum settings accept their names ("solidColor", "soft", "view") or numbers.
#pragma once

namespace fp {

class Registry;

void registerRenderTypes(Registry& registry);

}  // namespace fp
