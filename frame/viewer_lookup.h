// Finding the viewer from the managers node: the rig manager, its active camera, the
// main camera, the device mode and the settings store, for the components that face,
// measure or follow the viewer (perspective lines, world-space labels and menus).
// Main thread only.
#pragma once

#include "course/types.h"

namespace fp {

class Camera;
class MainSettings;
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
// The nodes of those cameras, nullptr without one.
Node* activeCameraNode(World& world);
Node* mainCameraNode(World& world);
// The rig manager's device mode, else the process-wide one.
MyDeviceType viewerDeviceType(World& world);
// The settings store on the managers node, nullptr without one.
MainSettings* managersSettings(World& world);

}  // namespace fp
