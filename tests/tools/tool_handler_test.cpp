// The tool host: one tool per hand made from a template, used while the trigger is held,
// a companion in the other hand, controller models hidden and shown, and every way a
// tool can go handled once.
#include <gtest/gtest.h>

#include "tests/tools/tools_test_support.h"
#include "tools/add_offhand_tool.h"

namespace fp::test {
namespace {

using nlohmann::json;

// One press must give one UseTool and one release one StopUsingTool, however many frames lie
// between them. The counters show what reached the tool, and the log counts show what was reported
// for the same click.
TEST(ToolHandler, TriggerPressAndReleaseCallUseThenStopExactlyOnce) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("ToolA"));
  CountingTool* tool = ToolsWorld::counting(w.left());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->inits, 1);
  EXPECT_EQ(tool->initHost, &w.left());
  w.press(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(tool->uses, 1);
  EXPECT_EQ(tool->stops, 0);
  EXPECT_EQ(w.tw.log().count("StartTool"), 1u);
  w.tw.step(5);  // held: nothing more
  EXPECT_EQ(tool->uses, 1);
  w.release(XrHand::Left, XrControl::Trigger);
  w.tw.step(5);
  EXPECT_EQ(tool->uses, 1);
  EXPECT_EQ(tool->stops, 1);
  EXPECT_EQ(w.tw.log().count("StopTool"), 1u);
  // The other hand's trigger does not reach this hand's tool.
  w.click(XrHand::Right, XrControl::Trigger);
  // The right hand is empty here, so a count of 2 would mean that the left host listens to both
  // triggers.
  EXPECT_EQ(tool->uses, 1);
}

// With no tool there is no counter to read, so the log is the witness: neither a start nor a stop
// may be reported for a click of an empty hand.
TEST(ToolHandler, AnEmptyHandIgnoresItsTrigger) {
  ToolsWorld w;
  w.click(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("StartTool"), 0u);
  EXPECT_EQ(w.tw.log().count("StopTool"), 0u);
}

TEST(ToolHandler, ATemplateToolIsMadeUnderTheHostAndSwitchesTheObjectMenuOff) {
  ToolsWorld w;
  EXPECT_TRUE(w.objects().objectMenuPossible);
  w.left().ActivateTool(w.tmpl("ToolA"));
  Node* tool = w.left().currentTool.get();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->parent(), w.left().node());
  // lastTool refers to the template, not to the made node. The Secondary button later uses it to
  // bring the tool back into an empty hand.
  EXPECT_EQ(w.left().lastTool->name, "ToolA");
  EXPECT_FALSE(w.objects().objectMenuPossible);
  w.left().DeActivateTool();
  // The object menu comes back within the call, before any frame has run. The tool's node is
  // checked after the step, because destruction takes effect with the frame.
  EXPECT_TRUE(w.objects().objectMenuPossible);
  w.tw.step();
  EXPECT_FALSE(w.left().currentTool);
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 0u);
}

// The Paired template carries an AddOffhandTool that names the Companion template. The left host
// keeps the companion's node and component, while the node hangs under the right host, which
// reports it as its own held tool.
TEST(ToolHandler, ACompanionToolAppearsInTheOtherHandAndAnswersItsTrigger) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  CountingTool* main = ToolsWorld::counting(w.left());
  ASSERT_NE(main, nullptr);
  Node* companionNode = w.left().offHandTool.get();
  ASSERT_NE(companionNode, nullptr);
  EXPECT_EQ(companionNode->parent(), w.right().node());
  auto* companion = dynamic_cast<CountingTool*>(w.right().heldTool());
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion, w.left().offHanddigitalTool.get());
  // The companion is initialised with the host of the hand it sits in, not with the host that lent
  // it. That is why the right trigger reaches it.
  EXPECT_EQ(companion->initHost, &w.right());
  // SetOffHandValues arrives at the main tool, once per pairing; it is the main tool's chance to
  // pass settings on to its companion.
  EXPECT_EQ(main->offHandValues, 1);
  // Both tools hide their controller models.
  EXPECT_FALSE(w.leftModel()->activeSelf());
  EXPECT_FALSE(w.rightModel()->activeSelf());
  EXPECT_TRUE(w.rightController().hideControllerModel);
  w.click(XrHand::Right, XrControl::Trigger);
  EXPECT_EQ(companion->uses, 1);
  EXPECT_EQ(companion->stops, 1);
  // A click on the companion's side must not leak back to the main tool.
  EXPECT_EQ(main->uses, 0);
}

TEST(ToolHandler, ASecondTemplateDestroysTheFirstToolAndItsCompanion) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  // These are copies of the host's references, so they keep pointing at the first pair when the
  // host moves on. They turn false once their nodes are destroyed, which is what the checks after
  // the step read.
  Ref<Node> first = w.left().currentTool;
  Ref<Node> companion = w.left().offHandTool;
  auto* firstTool = ToolsWorld::counting(w.left());
  ASSERT_TRUE(first && companion && firstTool);
  w.left().ActivateTool(w.tmpl("ToolA"));
  // This is read before the step on purpose: firstTool is a raw pointer that nothing keeps alive,
  // so it must not be followed once the frame has run.
  EXPECT_EQ(firstTool->deletes, 0) << "replaced tools are destroyed, not deleted";
  w.tw.step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(companion);
  EXPECT_FALSE(w.left().offHandTool);
  EXPECT_EQ(w.right().heldTool(), nullptr);
  EXPECT_TRUE(w.rightModel()->activeSelf()) << "the other hand's model comes back with its companion gone";
  // The one child is the new ToolA. That template has no companion, so the right host must end up
  // with no children at all.
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 1u);
  EXPECT_EQ(ToolsWorld::liveChildren(w.right().node()), 0u);
  // The count is compared with a baseline taken just before the click, so the check holds whatever
  // was logged earlier.
  const size_t before = w.tw.log().count("StartTool");
  w.click(XrHand::Right, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("StartTool"), before) << "the other hand's trigger does nothing";
}

// The right hand starts out with a companion lent by the left. Giving it a main tool of its own
// ends the left pair completely, and the new pair is built the other way round: main tool on the
// right, companion on the left.
TEST(ToolHandler, ANewToolInTheHandHoldingACompanionEndsThePair) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  Ref<Node> leftPen = w.left().currentTool;
  Ref<Node> oldCompanion = w.left().offHandTool;
  auto* borrowed = dynamic_cast<CountingTool*>(w.right().heldTool());
  // The companion is destroyed by the step below, and its counter is read after that, so shared
  // ownership has to be taken first.
  auto keepBorrowed = ToolsWorld::keep(borrowed);
  w.right().ActivateTool(w.tmpl("Paired"));
  w.tw.step();
  EXPECT_FALSE(leftPen) << "the left tool goes with the companion it lent";
  EXPECT_FALSE(oldCompanion);
  // The borrowed companion goes through DeleteTool, unlike a main tool that is replaced from a
  // template in its own hand, where the count stays 0.
  EXPECT_EQ(borrowed->deletes, 1);
  ASSERT_TRUE(w.right().currentTool);
  ASSERT_TRUE(w.right().offHandTool);
  EXPECT_EQ(w.right().offHandTool->parent(), w.left().node());
  // Both hosts must name the same component: what the left hand holds is what the right hand lent.
  // One child under each host then proves that nothing of the old pair remains.
  EXPECT_EQ(w.left().heldTool(), w.right().heldCompanion());
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 1u);
  EXPECT_EQ(ToolsWorld::liveChildren(w.right().node()), 1u);
}

TEST(ToolHandler, DeActivateToolLeavesNoCompanion) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  auto* main = ToolsWorld::counting(w.left());
  auto* companion = dynamic_cast<CountingTool*>(w.right().heldTool());
  // keep accepts null and returns null, so it can stand before the assertion that both tools
  // exist.
  auto keepMain = ToolsWorld::keep(main), keepCompanion = ToolsWorld::keep(companion);
  ASSERT_TRUE(main && companion);
  w.left().DeActivateTool();
  // Deactivating calls DeleteTool on both tools at once, and the models are back before a frame
  // has run. Just the removal of the nodes waits for the step.
  EXPECT_EQ(main->deletes, 1);
  EXPECT_EQ(companion->deletes, 1);
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_TRUE(w.rightModel()->activeSelf());
  EXPECT_FALSE(w.leftController().hideControllerModel);
  EXPECT_FALSE(w.rightController().hideControllerModel);
  w.tw.step();
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 0u);
  EXPECT_EQ(ToolsWorld::liveChildren(w.right().node()), 0u);
  // No trigger was pulled earlier in this test, so the total must be 0 after both hands have been
  // clicked.
  w.click(XrHand::Right, XrControl::Trigger);
  w.click(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("StartTool"), 0u);
}

// The same button has two outcomes: with a tool in the hand it changes nothing, and with an empty
// hand it makes a new tool from lastTool.
TEST(ToolHandler, ReactivateToolWithAToolHeldDoesNothing) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("ToolA"));
  Ref<Node> held = w.left().currentTool;
  w.click(XrHand::Left, XrControl::Secondary);  // "ReactivateTool"
  // Comparing the references catches a tool that was silently destroyed and made again, which a
  // plain check for a held tool would miss.
  EXPECT_EQ(w.left().currentTool, held);
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 1u);
  // With the hand empty it brings the last template back.
  w.left().DeActivateTool();
  // The old node has to be gone before the button is pressed, so that the new tool cannot be
  // mistaken for it.
  w.tw.step();
  w.click(XrHand::Left, XrControl::Secondary);
  ASSERT_TRUE(w.left().currentTool);
  EXPECT_FALSE(held) << "the first is gone; a new one is held";
  EXPECT_NE(ToolsWorld::counting(w.left()), nullptr);
  EXPECT_FALSE(w.objects().objectMenuPossible);
}

TEST(ToolHandler, AToolThatDoesNotHideTheControllerNeverHidesIt) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("ToolA"));
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_FALSE(w.leftController().hideControllerModel);
  // Both directions are tried, and hiding comes first and last. For a tool without
  // hideControllerOnUse, a request to hide the model must have no effect at all.
  for (bool show : {false, true, false}) {
    w.left().ShowHandController(show);
    EXPECT_TRUE(w.leftModel()->activeSelf());
    EXPECT_FALSE(w.leftController().hideControllerModel);
  }
  w.left().HideTool();
  EXPECT_TRUE(w.leftModel()->activeSelf());
  w.left().ShowTool();
  EXPECT_TRUE(w.leftModel()->activeSelf());
}

TEST(ToolHandler, AToolThatHidesTheControllerHidesItWhileHeld) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("HidingTool"));
  EXPECT_FALSE(w.leftModel()->activeSelf());
  EXPECT_TRUE(w.leftController().hideControllerModel);
  // The model can be brought back while the tool stays in the hand, so hiding is a state that can
  // be switched and not a fixed result of holding the tool.
  w.left().ShowHandController(true);
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_FALSE(w.leftController().hideControllerModel);
  // Hide the model again first. Without this line it would already be visible, and the checks
  // after DeActivateTool would pass even if that call restored nothing.
  w.left().ShowHandController(false);
  w.left().DeActivateTool();
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_FALSE(w.leftController().hideControllerModel);
}

// Hiding is reversible: nothing is destroyed, so the pointers taken at the top stay valid through
// both calls. The main tool's node is switched off, and both components are disabled.
TEST(ToolHandler, HideToolAndShowToolSwitchTheToolAndItsCompanion) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  Node* tool = w.left().currentTool.get();
  DigitalTool* main = w.left().heldTool();
  DigitalTool* companion = w.left().heldCompanion();
  w.left().HideTool();
  EXPECT_FALSE(tool->activeSelf());
  EXPECT_FALSE(main->enabled());
  EXPECT_FALSE(companion->enabled());
  w.left().ShowTool();
  EXPECT_TRUE(tool->activeSelf());
  EXPECT_TRUE(main->enabled());
  EXPECT_TRUE(companion->enabled());
  // Both templates set hideControllerOnUse, yet ShowTool leaves the controller models visible.
  // Tool and model are then shown together.
  EXPECT_TRUE(w.leftModel()->activeSelf()) << "shown again: the model too";
  EXPECT_TRUE(w.rightModel()->activeSelf());
}

TEST(ToolHandler, AToolComponentHandedOverIsHeldAndTheOldOneDeleted) {
  // The empty first argument leaves the left host's settings at their defaults. The two extra
  // nodes stand in the scene with ready-made tools, so no template is involved.
  ToolsWorld w({}, {{{"id", "folder"}, {"name", "Folder"}, {"components", {{{"type", "CountingTool"}}}}},
                    {{"id", "folder2"}, {"name", "Folder2"}, {"components", {{{"type", "CountingTool"}}}}}});
  auto* a = w.tw->find("Folder")->getComponent<CountingTool>();
  auto keepA = ToolsWorld::keep(a);
  auto* b = w.tw->find("Folder2")->getComponent<CountingTool>();
  // The cast selects the overload that takes a component instead of a template.
  w.left().ActivateTool(static_cast<DigitalTool*>(a));
  EXPECT_EQ(w.left().heldTool(), a);
  // currentTool refers to a node made from a template. A component handed over from the scene
  // fills heldTool alone, so code that asks whether the hand is empty cannot rely on currentTool.
  EXPECT_FALSE(w.left().currentTool);
  EXPECT_EQ(a->inits, 1);
  EXPECT_FALSE(w.objects().objectMenuPossible);
  w.left().ActivateTool(static_cast<DigitalTool*>(b));
  // Handing over a component deletes the previous one through DeleteTool. Replacing one template
  // tool by another destroys the first without that call.
  EXPECT_EQ(a->deletes, 1);
  EXPECT_EQ(w.left().heldTool(), b);
  w.click(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(b->uses, 1);
  EXPECT_EQ(a->uses, 0);
  // A null component leaves b in the hand, whereas an empty template reference empties it. The
  // typed null is needed to reach this overload.
  w.left().ActivateTool(static_cast<DigitalTool*>(nullptr));
  EXPECT_EQ(w.left().heldTool(), b) << "no component: nothing changes";
}

TEST(ToolHandler, TheDebugActionsAddAndRemoveTheDebugTool) {
  ToolsWorld w;
  // The tool comes from the left host's debugTool setting, which ToolsWorld fills with ToolA.
  w.tapKey(Key::Digit4);  // "AddTool" of the left hand
  ASSERT_TRUE(w.left().currentTool);
  EXPECT_EQ(w.left().lastTool->name, "ToolA");
  EXPECT_FALSE(w.objects().objectMenuPossible);
  w.tapKey(Key::Digit5);  // "DeleteTool"
  EXPECT_EQ(w.left().heldTool(), nullptr);
  EXPECT_TRUE(w.objects().objectMenuPossible);
}

TEST(ToolHandler, WithoutADebugToolAddToolDoesNothing) {
  // The null replaces the default debugTool when the settings are merged, so the host starts
  // without one. The action's method is then called directly, without a key.
  ToolsWorld w(json{{"debugTool", nullptr}});
  w.left().ActivateToolDebug();
  EXPECT_FALSE(w.left().currentTool);
  EXPECT_TRUE(w.objects().objectMenuPossible);
}

TEST(ToolHandler, AUsedToolPlaysItsClipOnTheHostsSoundSource) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("SoundTool"));
  w.click(XrHand::Left, XrControl::Trigger);
  // A click is a press and a release, so a size of 1 also shows that the release plays nothing.
  ASSERT_EQ(w.audio().played.size(), 1u);
  EXPECT_EQ(w.audio().played[0], "click.wav");
}

// ---- faults: every way a tool can go is handled once

TEST(ToolHandler, AToolDeletedTwiceIsDeletedOnce) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  auto* main = ToolsWorld::counting(w.left());
  auto* companion = dynamic_cast<CountingTool*>(w.right().heldTool());
  auto keepMain = ToolsWorld::keep(main), keepCompanion = ToolsWorld::keep(companion);
  ASSERT_TRUE(main && companion);
  // The tool removes itself, then the host is told to remove it in the same frame.
  main->DeleteTool();
  w.left().DeActivateTool();
  w.left().DeActivateTool();
  EXPECT_EQ(main->deletes, 1);
  EXPECT_EQ(companion->deletes, 1);
  w.tw.step();
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 0u);
  EXPECT_EQ(ToolsWorld::liveChildren(w.right().node()), 0u);
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_TRUE(w.rightModel()->activeSelf());
  EXPECT_TRUE(w.objects().objectMenuPossible);
}

TEST(ToolHandler, APlaceHolderGoesWithItsTool) {
  ToolsWorld w({}, {{{"id", "ph"}, {"name", "PlaceHolder"}}});
  w.left().ActivateTool(w.tmpl("ToolA"));
  DigitalTool* tool = w.left().heldTool();
  // The placeholder is a separate node in the scene, not a child of the tool, so it does not
  // vanish just because the tool's node does.
  tool->PlaceHolder = w.tw->find("PlaceHolder")->ref();
  w.left().ActivateTool(w.tmpl("ToolA"));  // destroys the first without DeleteTool
  w.tw.step(2);
  EXPECT_EQ(w.tw->find("PlaceHolder"), nullptr) << "no orphaned placeholder";
}

// Here the host is told nothing: the main tool's node disappears from under it. Companion, models
// and object menu must still be put right within two frames.
TEST(ToolHandler, ACompanionWhoseToolIsGoneGoesToo) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  Ref<Node> companion = w.left().offHandTool;
  ASSERT_TRUE(companion);
  w.tw->destroy(w.left().currentTool.get());  // someone else destroys the main tool
  w.tw.step(2);
  EXPECT_FALSE(companion) << "the companion is not left in the other hand";
  EXPECT_EQ(w.right().heldTool(), nullptr);
  EXPECT_EQ(w.left().heldTool(), nullptr);
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_TRUE(w.rightModel()->activeSelf());
  EXPECT_FALSE(w.rightController().hideControllerModel);
  EXPECT_TRUE(w.objects().objectMenuPossible);
  w.click(XrHand::Right, XrControl::Trigger);
  // The right hand was clicked after the companion had gone, so a start in the log would mean that
  // its host still held a dead tool.
  EXPECT_EQ(w.tw.log().count("StartTool"), 0u);
}

TEST(ToolHandler, AHeldToolGoesOnceWhenItsHostIsRemoved) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  auto* main = ToolsWorld::counting(w.left());
  auto* companion = dynamic_cast<CountingTool*>(w.right().heldTool());
  auto keepMain = ToolsWorld::keep(main), keepCompanion = ToolsWorld::keep(companion);
  // These references and the host's node are taken now because w.left() dereferences the host
  // component. After the destroy below that accessor must not be called.
  Ref<Node> mainNode = w.left().currentTool;
  Ref<Node> companionNode = w.left().offHandTool;
  Node* hostNode = w.left().node();
  // Because the node survives, its children are not removed along with it. The departing host
  // itself has to see to its tool and to the companion in the other hand.
  w.tw->destroy(&w.left());  // the host component alone goes; its node stays
  w.tw.step(2);
  EXPECT_EQ(main->deletes, 1);
  EXPECT_EQ(companion->deletes, 1);
  EXPECT_FALSE(mainNode) << "no tool left under a hand without host";
  EXPECT_FALSE(companionNode);
  EXPECT_EQ(ToolsWorld::liveChildren(hostNode), 0u);
  EXPECT_EQ(w.right().heldTool(), nullptr);
  EXPECT_TRUE(w.leftModel()->activeSelf());
  EXPECT_TRUE(w.rightModel()->activeSelf());
  EXPECT_TRUE(w.objects().objectMenuPossible);
}

TEST(ToolHandler, AHeldToolGoesOnceWhenItsHostsNodeIsRemoved) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  auto* main = ToolsWorld::counting(w.left());
  auto* companion = dynamic_cast<CountingTool*>(w.right().heldTool());
  auto keepMain = ToolsWorld::keep(main), keepCompanion = ToolsWorld::keep(companion);
  Ref<Node> companionNode = w.left().offHandTool;
  // This destroys the host's node and everything below it, the main tool included. The companion
  // hangs under the other hand, so its removal cannot come from the node tree.
  w.tw->destroy(w.left().node());
  w.tw.step(2);
  EXPECT_EQ(main->deletes, 1);
  EXPECT_EQ(companion->deletes, 1);
  EXPECT_FALSE(companionNode);
  EXPECT_EQ(w.right().heldTool(), nullptr);
  EXPECT_TRUE(w.rightModel()->activeSelf());
}

// Losing the borrowing hand is treated differently from giving it a new tool: the companion is
// deleted, but the main tool stays with its own host.
TEST(ToolHandler, TheOtherHandsHostRemovedTakesTheCompanionOnce) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("Paired"));
  auto* companion = dynamic_cast<CountingTool*>(w.right().heldTool());
  ASSERT_NE(companion, nullptr);
  auto keepCompanion = ToolsWorld::keep(companion);
  w.tw->destroy(&w.right());
  w.tw.step(2);
  EXPECT_EQ(companion->deletes, 1);
  // The remaining checks go through the left host, since w.right() has no component to return any
  // more.
  EXPECT_EQ(w.left().heldCompanion(), nullptr);
  EXPECT_FALSE(w.left().offHandTool);
  EXPECT_NE(w.left().heldTool(), nullptr) << "the main tool stays";
}

// ---- bad input

TEST(ToolHandler, ATemplateWithoutAToolLeavesTheHandEmptyWithOneWarning) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("NoTool"));
  EXPECT_EQ(w.warnings("'NoTool'"), 1u);
  EXPECT_EQ(w.left().heldTool(), nullptr);
  EXPECT_FALSE(w.left().currentTool);
  w.tw.step();
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 0u);
  EXPECT_TRUE(w.objects().objectMenuPossible);
  w.click(XrHand::Left, XrControl::Trigger);
  EXPECT_EQ(w.tw.log().count("StartTool"), 0u);
}

// An empty template reference is not ignored: ToolA is taken out of the hand first, and one
// warning tells why nothing replaced it.
TEST(ToolHandler, NoTemplateLeavesTheHandEmptyWithOneWarning) {
  ToolsWorld w;
  w.left().ActivateTool(w.tmpl("ToolA"));
  w.left().ActivateTool(TemplateRef{});
  EXPECT_EQ(w.warnings("no tool template"), 1u);
  w.tw.step();
  EXPECT_EQ(w.left().heldTool(), nullptr);
  EXPECT_EQ(ToolsWorld::liveChildren(w.left().node()), 0u);
}

// A broken companion does not spoil the pair's other half: the main tool stays in the hand, and
// the other hand is left without a stray node.
TEST(ToolHandler, ACompanionTemplateWithoutAToolLeavesTheOtherHandEmptyWithOneWarning) {
  ToolsWorld w;
  // Templates can be added after the scene has loaded, because tmpl looks them up when it is
  // called.
  w.tw->assets().addTemplate("BadPair", {{"name", "BadPair"},
                                         {"components",
                                          {{{"type", "CountingTool"}},
                                           {{"type", "AddOffhandTool"}, {"offhandDigitalToolPrefab", "template:NoTool"}}}}});
  w.left().ActivateTool(w.tmpl("BadPair"));
  EXPECT_EQ(w.warnings("'NoTool'"), 1u);
  EXPECT_NE(w.left().heldTool(), nullptr);
  EXPECT_FALSE(w.left().offHandTool);
  w.tw.step();
  EXPECT_EQ(ToolsWorld::liveChildren(w.right().node()), 0u);
  EXPECT_EQ(w.right().heldTool(), nullptr);
}

}  // namespace
}  // namespace fp::test
