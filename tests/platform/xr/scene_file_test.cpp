/*
 * Builds worlds from JSON scenes or by hand and checks that the components end up with the
 * intended values and working links. Types and layer names have to be registered before a scene is
 * loaded, because the loader looks up both. The other tests cover what is settled only after
 * creation: colliders that exist before the physics service, and the camera offset that follows
 * from the tracking origin mode.
 */
#include <nlohmann/json.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/xr/render_mesh_source.h"
#include "platform/xr/turn_providers.h"
#include "tests/platform/xr/xr_fixture.h"

namespace fp::test {
namespace {

// Layers a program names for itself; to the engine they are numbers.
constexpr int kObjectsLayer = 9;
// No name is registered for this layer: the scene's mask gives it as the bare number 24 next to
// the name "Objects", so both spellings are covered.
constexpr int kPicturesLayer = 24;

TEST(XrSceneFile, RigAndInteractablesLoadFromJson) {
  TestWorld w;
  registerPhysicsTypes(w->registry());
  registerXrTypes(w->registry());
  // The scene's raycastMask uses this name, so it must be known before loading.
  w->registry().layerNames().add("Objects", kObjectsLayer);
  // References start with # and an id, and may point to nodes that come later, as the rig's camera
  // does. A slash picks a component on the node, as in "#right/XRController".
  const auto scene = nlohmann::json::parse(R"({"nodes": [
    {"id": "rig", "name": "XR Origin", "components": [
      {"type": "XROrigin", "camera": "#head"},
      {"type": "LocomotionSystem"},
      {"type": "TeleportationProvider"},
      {"type": "SnapTurnProvider", "rightHandController": "#right/XRController", "turnAmount": 30}],
     "children": [
      {"id": "head", "name": "Head", "position": [0, 1.6, 0]},
      {"id": "right", "name": "Right", "tag": "Right", "components": [
        {"type": "XRController", "actionMap": "XRI RightHand", "actions": {"select": "Teleport Select"}},
        {"type": "XRRayInteractor", "maxRaycastDistance": 100, "raycastMask": ["Objects", 24],
         "raycastTriggerInteraction": 2, "useForceGrab": false},
        {"type": "XRInteractorLineVisual", "validColorGradient": [0, 1, 0, 1],
         "invalidColorGradient": {"start": [1, 0, 0, 1], "end": [1, 0, 0, 0]}}]}]},
    {"id": "box", "name": "Box", "layer": 9, "components": [
      {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
      {"type": "Rigidbody", "isKinematic": true},
      {"type": "XRGrabInteractable", "movementType": 1, "throwOnDetach": false}]}
  ]})");
  // A result that tests true means the load failed, so the checks below run only on a loaded
  // scene.
  ASSERT_FALSE(w->loadSceneJson(scene, "xr"));
  auto* ray = w->find("Right")->getComponent<XRRayInteractor>();
  EXPECT_EQ(ray->maxRaycastDistance, 100);
  EXPECT_TRUE(ray->raycastMask.contains(kObjectsLayer));
  EXPECT_TRUE(ray->raycastMask.contains(kPicturesLayer));
  EXPECT_FALSE(ray->raycastMask.contains(0));
  EXPECT_EQ(ray->raycastTriggerInteraction, QueryTriggers::Collide);
  EXPECT_EQ(w->find("Right")->getComponent<XRController>()->actions.select, "Teleport Select");
  auto* lineVisual = w->find("Right")->getComponent<XRInteractorLineVisual>();
  // A single colour in the file fills the whole gradient, so its end equals the one colour given.
  // The object form sets start and end separately.
  EXPECT_EQ(lineVisual->validColorGradient.end, Color(0, 1, 0, 1));
  EXPECT_EQ(lineVisual->invalidColorGradient.end, Color(1, 0, 0, 0));
  auto* grab = w->find("Box")->getComponent<XRGrabInteractable>();
  EXPECT_EQ(grab->movementType, MovementType::Kinematic);
  EXPECT_EQ(w->find("XR Origin")->getComponent<SnapTurnProvider>()->turnAmount, 30);
  // The scene lists no manager; the interactor and the interactable need one, so it is created
  // while they come alive.
  EXPECT_TRUE(w->findObjectOfType<XRInteractionManager>());  // made for the scene
}

TEST(XrSceneFile, PhysicsAddedLaterTakesEnabledCollidersAndSeesRenderedMeshes) {
  TestWorld w;
  Node* quad = w->createNode("Picture");
  quad->setPosition({0, 0, 5});
  quad->addComponent<MeshRenderer>()->setMesh(makePrimitive(Primitive::Quad));
  quad->addComponent<MeshCollider>();
  auto& physics = w->addService(std::make_unique<Physics>(w.world()));
  physics.setMeshSource(renderMeshSource());
  // The collider was made before there was a physics service or a mesh source. Refreshing it
  // builds the shape from the mesh the renderer on the same node draws.
  quad->getComponent<MeshCollider>()->refreshShape();
  physics.queriesHitBackfaces = true;  // whichever way the primitive faces
  // The ray meets the quad off its centre. The texture coordinate is only required to lie strictly
  // between 0 and 1, which holds whichever way the primitive is mapped.
  auto hit = physics.raycast({{0.25f, 0.25f, 0}, {0, 0, 1}}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->node, quad);
  ASSERT_TRUE(hit->hasTextureCoord);
  EXPECT_GT(hit->textureCoord.x, 0.0f);
  EXPECT_LT(hit->textureCoord.x, 1.0f);
}

// A floor-level headset gives the head its height: the camera's offset object (the
// camera's parent when not named) goes down to the floor; a device-level one lifts it.
TEST(XrSceneFile, TheTrackingOriginModeSetsTheCameraOffset) {
  for (int mode : {2, 1, 0}) {
    TestWorld w;
    registerXrTypes(w->registry());
    const auto scene = nlohmann::json::parse(R"({"nodes": [
      {"id": "rig", "name": "XR Origin", "components": [
        {"type": "XROrigin", "camera": "#head", "cameraYOffset": 1.2, "requestedTrackingOriginMode": )" +
                                             std::to_string(mode) + R"(}],
       "children": [
        {"name": "Camera Offset", "position": [0, 1.6, 0], "children": [{"id": "head", "name": "Head"}]}]}
    ]})");
    ASSERT_FALSE(w->loadSceneJson(scene, "xr"));
    w.step();
    // Mode 2 puts the offset on the floor, mode 1 lifts it to cameraYOffset, and mode 0 leaves the
    // 1.6 written in the scene. The three heights differ, so one mode cannot pass for another.
    const float expected = mode == 2 ? 0.0f : mode == 1 ? 1.2f : 1.6f;
    EXPECT_NEAR(w->find("Camera Offset")->localPosition().y, expected, 1e-5f) << "mode " << mode;
  }
}

}  // namespace
}  // namespace fp::test
