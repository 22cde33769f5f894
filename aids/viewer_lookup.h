// Finding what the perspective aids need from the managers node: the viewer (the rig
// manager's active camera) and the settings store. Main thread only.
#pragma once

namespace fp {

class World;
class Node;
class MainSettings;

// The node of the rig manager's active camera (the rig manager is initialised first
// when it has none yet); else the renderer's main camera; nullptr when neither exists.
Node* activeCameraNode(World& world);
// The main camera's node (the renderer's main camera), nullptr without one.
Node* mainCameraNode(World& world);
// The settings store on the managers node, nullptr without one.
MainSettings* managersSettings(World& world);

}  // namespace fp
