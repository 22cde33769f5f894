// Registers the scene-object components: ObjectManager, ViewOptions,
// XRMyGrabInteractable, InteractableObject, Line3D, ChangeMaterials.
#pragma once

namespace fp {

class Registry;

void registerObjectTypes(Registry& r);

}  // namespace fp
