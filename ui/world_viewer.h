// What the world-space helpers need to know about the viewer: the rig manager's active
// camera (from the managers node), the main camera, and the device mode. Main thread only.
#pragma once

#include "course/types.h"

namespace fp {

class Camera;
class Node;
class RigManager;
class World;

// The rig manager on the managers node, nullptr without one.
RigManager* viewerRigManager(World& world);
// The rig manager's active camera (the rig manager is initialised first when it has none
// yet); else the main camera; nullptr when neither exists.
Camera* viewerActiveCamera(World& world);
// The renderer's main camera, else a camera on the node tagged "MainCamera"; nullptr
// without either.
Camera* viewerMainCamera(World& world);
// The node tagged "MainCamera" or the main camera's node, nullptr without one.
Node* viewerMainCameraNode(World& world);
// The rig manager's device mode, else the process-wide one.
MyDeviceType viewerDeviceType(World& world);

}  // namespace fp
