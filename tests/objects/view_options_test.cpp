/*
 * Checks how an object's ViewOptions drive its look, its mesh and its markers, and how pointer and
 * hand events reach them. Each test places objects in an ObjectsWorld, calls ViewOptions directly
 * or sends events through the grab component or a marker, and then reads material properties,
 * vertices or the manager's state. Several tests place a second object or use a figure of many
 * parts, to see that a change reaches all of one object and nothing of another.
 */
#include <gtest/gtest.h>

#include "platform/core/colors.h"
#include "platform/physics/rigidbody.h"
#include "tests/objects/objects_test_support.h"

namespace fp::test {
namespace {

// Builds a mouse press for a button; the other fields of the event keep their defaults.
PointerEvent press(PointerButton b) {
  PointerEvent e;
  e.kind = PointerKind::Mouse;
  e.button = b;
  return e;
}

TEST(ViewOptions, ColourAndDepthGoToEveryRenderersOwnMaterial) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  Node* b = ow.placeNow("Box", {2, 0, 0});
  ViewOptions& vo = ObjectsWorld::view(a);
  vo.SetColor(colors::blue);
  EXPECT_EQ(vo.GetColor(), colors::blue);
  EXPECT_EQ(ObjectsWorld::view(b).GetColor(), colors::white);  // never the shared material
  // The four arguments land in four separate shader properties, in this order: start, end,
  // strength and colour.
  vo.SetDepth(10, 50, 0.7f, colors::cyan);
  auto m = ObjectsWorld::solidMat(a);
  EXPECT_FLOAT_EQ(m->getFloat("depthFrom"), 10);
  EXPECT_FLOAT_EQ(m->getFloat("depthTo"), 50);
  EXPECT_FLOAT_EQ(m->getFloat("_depthStrength"), 0.7f);
  EXPECT_EQ(m->getColor("_depthColor"), colors::cyan);
}

TEST(ViewOptions, FigureColourReachesEveryPart) {
  ObjectsWorld ow;
  Node* tree = ow.placeNow("SphereTree", {0, 0, 0});
  ViewOptions& vo = ObjectsWorld::view(tree);
  EXPECT_GE(vo.renderers().size(), 2u);
  vo.SetColor(colors::green);
  // Reads each part's own material, because GetColor gives a single colour and could not show that
  // a part was missed.
  for (auto& r : vo.renderers()) EXPECT_EQ(r->material(0)->getColor("_albedoColor"), colors::green);
}

TEST(ViewOptions, RightClickHighlightsWithoutAMenuLeftClickActivates) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ObjectManager& om = ow.manager();
  // A right press only selects: the highlight takes the select colour and no menu opens. The left
  // press further down activates, which opens the menu and changes the highlight to the activate
  // colour.
  ObjectsWorld::grab(a).onPointerDown(press(PointerButton::Right));
  EXPECT_TRUE(ObjectsWorld::view(a).isSelected);
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getFloat("_selectionAmount"), 1);
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getColor("_fresnelColor"), om.selectColor);
  EXPECT_FALSE(om.objectMenu);
  ObjectsWorld::grab(a).onPointerDown(press(PointerButton::Left));
  EXPECT_TRUE(om.objectMenu);
  EXPECT_TRUE(ObjectsWorld::view(a).isActivated);
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getColor("_fresnelColor"), om.activateColor);
  for (auto& m : ObjectsWorld::view(a).markerMaterials()) EXPECT_EQ(m->getColor("_albedoColor"), om.FluchtpunktColorSelected);
}

TEST(ViewOptions, HoverNeverOverridesActivationAndAHandKeepsItAfterwards) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  auto& g = ObjectsWorld::grab(a);
  auto m = ObjectsWorld::solidMat(a);
  const InteractionEvent left = ow.handEvent("LeftHand");
  g.hoverEntered.invoke(left);
  EXPECT_EQ(m->getFloat("_hoverAmount"), 1);
  g.hoverExited.invoke(left);
  EXPECT_EQ(m->getFloat("_hoverAmount"), 0);

  g.activated.invoke(ObjectsWorld::mouse());
  g.hoverEntered.invoke(left);
  g.hoverEntered.invoke(ObjectsWorld::mouse());  // the mouse too
  EXPECT_EQ(m->getFloat("_hoverAmount"), 0);  // activated: no hover look
  // Ends the activation without any new hover event, so the hover look must come back from the
  // remembered state of the left hand.
  ow.manager().UnselectAll();
  EXPECT_EQ(m->getFloat("_hoverAmount"), 1);  // the left hand still hovers
  g.hoverExited.invoke(left);
  ObjectsWorld::view(a).UnselectMe();
  EXPECT_EQ(m->getFloat("_hoverAmount"), 0);  // only the mouse hovers: not counted
  // The mouse entered and never left, so its hover is still recorded although it does not light
  // the object.
  EXPECT_TRUE(ObjectsWorld::view(a).mouseHover());
}

// A placed camera's unlit eye-point lamp has no highlight properties: hovering and
// selecting leave it alone (and so raise no warning about unknown properties).
TEST(ViewOptions, HighlightsOnlyMaterialsWhoseShaderOffersThem) {
  ObjectsWorld ow;
  Node* cam = ow.placeNow("Camera", {0, 1, 0});
  ViewOptions& vo = ObjectsWorld::view(cam);
  MaterialRef body, lamp;
  for (auto& r : vo.renderers()) {
    auto m = r->material(0);
    // Parts without a material or shader are passed over, since both are used on the next lines.
    if (!m || !m->shader()) continue;
    if (m->shader()->name == "Unlit") lamp = m;
    else if (!body && m->declares("_hoverAmount")) body = m;
  }
  ASSERT_TRUE(body && lamp) << "the camera has a lit body and an unlit lamp";
  // Guards the sense of the test: if the lamp declared the property, setting it would be no
  // mistake and the last check would prove nothing.
  ASSERT_FALSE(lamp->declares("_hoverAmount"));
  ObjectsWorld::grab(cam).hoverEntered.invoke(ow.handEvent("LeftHand"));
  ObjectsWorld::grab(cam).onPointerDown(press(PointerButton::Right));
  EXPECT_EQ(body->getFloat("_hoverAmount"), 1);
  // Setting a property the shader lacks would be recorded here. The call to front() is evaluated
  // only when the check fails, so it never runs on an empty list.
  EXPECT_TRUE(lamp->unknownProperties().empty()) << lamp->unknownProperties().front();
}

TEST(ViewOptions, HoveringAMarkerHighlightsItsObject) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  ViewOptions& vo = ObjectsWorld::view(a);
  auto* marker = vo.markers()[2]->getComponent<XRSimpleInteractable>();
  ASSERT_NE(marker, nullptr);
  const InteractionEvent right = ow.handEvent("RightHand");
  // The event goes to the marker alone, yet the object's own hover state, its solid material and
  // all of its markers must respond.
  marker->hoverEntered.invoke(right);
  EXPECT_TRUE(vo.rightHandHover());
  EXPECT_EQ(ObjectsWorld::solidMat(a)->getFloat("_hoverAmount"), 1);
  for (auto& mm : vo.markerMaterials()) EXPECT_EQ(mm->getColor("_albedoColor"), ow.manager().FluchtpunktColorHover);
  marker->activated.invoke(right);
  // Activating a marker makes its object the activated one, not the marker's node.
  EXPECT_EQ(ow.manager().activatedObject.get(), a);
}

TEST(ViewOptions, ShearMovesVerticesFromTheStartPositions) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  Node* b = ow.placeNow("Box", {3, 0, 0});
  ViewOptions& vo = ObjectsWorld::view(a);
  // The x part of the offset is dropped, because this shear moves vertices across the x axis and
  // must not stretch them along it.
  vo.SetXOffset({1, 0.5f, 0});
  EXPECT_EQ(vo.xAxisOffset, Vec3(0, 0.5f, 0));
  auto mesh = vo.solidMeshRenderer->sharedMesh();
  const auto& start = vo.defaultVertices();
  ASSERT_EQ(mesh->vertices.size(), start.size());
  // Each vertex moves by the offset times its own start x: with an offset of 0.5 in y, a vertex at
  // x = 0.5 rises by 0.25 and one at x = -0.5 sinks by 0.25.
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_EQ(mesh->vertices[i].position, start[i] + Vec3(0, 0.5f, 0) * start[i].x);
  // Offsets add up, 0.5 - 0.5 = 0. Vertices are worked out from the stored start positions and not
  // from the last result, so no rounding error is left behind.
  vo.SetXOffset({0, -0.5f, 0});  // back to the start, exactly
  for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(mesh->vertices[i].position, start[i]);
  // The other box keeps the shared mesh.
  EXPECT_NE(ObjectsWorld::view(b).solidMeshRenderer->sharedMesh(), mesh);
}

TEST(ViewOptions, ShearingAFigureWithoutASingleMeshDoesNothing) {
  ObjectsWorld ow;
  Node* fox = ow.placeNow("Fox", {0, 0, 0});
  ViewOptions& vo = ObjectsWorld::view(fox);
  EXPECT_FALSE(vo.solidMeshRenderer);
  // A figure of several meshes has no solidMeshRenderer, so both calls have to return without
  // using it.
  vo.SetYOffset({0.5f, 0, 0});
  vo.CalculateNewMesh();
  EXPECT_EQ(vo.GetColor(), colors::white);
}

TEST(ViewOptions, LockedTemplateStartsNotGrabbableAndKinematic) {
  ObjectsWorld ow;
  Node* a = ow.place("Box", {0, 0, 0});
  // Cleared before the first step, which is when the flag takes effect on the grab component and
  // the rigid body.
  ObjectsWorld::view(a).isGrabable = false;
  ow.tw.step(1);
  EXPECT_FALSE(ObjectsWorld::grab(a).isSelectable);
  auto* hand = ow.tw->find("LeftHand")->getComponent<XRBaseInteractor>();
  EXPECT_FALSE(ObjectsWorld::grab(a).IsSelectableBy(*hand));
  ObjectsWorld::grab(a).SetIsSelectable(true);
  EXPECT_TRUE(ObjectsWorld::grab(a).IsSelectableBy(*hand));
  // Making the object selectable again does not free its body: it stays kinematic.
  EXPECT_TRUE(a->getComponent<Rigidbody>()->isKinematic);
}

TEST(ViewOptions, MarkersWithoutASketchNodeStillFollowTheObject) {
  ObjectsWorld ow;
  Node* a = ow.place("Box", {0, 0, 0});
  // The reference is dropped before the first step, so the markers are set up without a sketch
  // node and hang on the object itself.
  ObjectsWorld::view(a).SketchObject.reset();
  ow.tw.step(1);
  ViewOptions& vo = ObjectsWorld::view(a);
  ASSERT_EQ(vo.markers().size(), 6u);
  EXPECT_EQ(vo.markers()[0]->parent(), a);
  EXPECT_TRUE(ow.tw.log().contains("no sketch node"));
  vo.SetSketchObject(true);  // no sketch node: nothing to show, nothing breaks
  // The reference turns false once its node is gone, so it can still be tested after the despawn.
  const Ref<Node> m0 = vo.markers()[0];
  ow.manager().DespawnObject(a);
  ow.tw.step(1);
  EXPECT_FALSE(m0);  // gone with the object
}

TEST(ViewOptions, SetMaterialSharesOneHighlightedMaterial) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0, 0});
  auto mat = ow.render->assets().createMaterial("Standard", "Picked");
  ObjectsWorld::view(a).SetMaterial(mat);
  // The very material that was passed in is used, not a copy of it.
  EXPECT_EQ(ObjectsWorld::view(a).solidMeshRenderer->material(0), mat);
  // The object was never selected here; SetMaterial itself turns on the highlight of the new
  // material.
  EXPECT_FLOAT_EQ(mat->getFloat("_selectionAmount"), 1);
}

// A lesson hears the shadow lines go on and off; removing a catcher that was never kept
// tells nobody.
TEST(ViewOptions, KeepingAndRemovingTheShadowCatcherTellsItsListeners) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {0, 0.5f, 0});
  Node* catcher = ow.world().createNode("Shadow Catcher");
  ViewOptions& vo = ObjectsWorld::view(a);
  std::vector<bool> heard;
  vo.OnShadowShown.addListener([&](bool shown) { heard.push_back(shown); });
  // Nothing has been kept yet, so this call must stay silent.
  vo.DestroyShadowCatcher();
  EXPECT_TRUE(heard.empty());
  vo.SetShadowCatcher(catcher->ref());
  vo.DestroyShadowCatcher();
  // The second removal finds nothing to remove, so the listeners hear one true and one false, not
  // a third call.
  vo.DestroyShadowCatcher();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(ViewOptions, TransformPointUnscaledIgnoresScale) {
  ObjectsWorld ow;
  Node* a = ow.placeNow("Box", {1, 0, 0}, {0, 90, 0}, {5, 5, 5});
  const Vec3 p = ViewOptions::TransformPointUnscaled(*a, {2, 0, 0});
  // A turn of 90 degrees about y takes (2, 0, 0) to (0, 0, -2); adding the position (1, 0, 0)
  // gives (1, 0, -2). With the scale of 5 the distance would be 10.
  EXPECT_NEAR(glm::length(p - a->position() - Vec3(0, 0, -2)), 0, 1e-4f);  // 2 units, not 10
}

}  // namespace
}  // namespace fp::test
