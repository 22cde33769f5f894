#include <gtest/gtest.h>

#include "platform/xr/grab_interactable.h"
#include "platform/xr/interaction_manager.h"
#include "platform/xr/xr_types.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Interactables coming alive join the enabled manager; once it is switched off the next
// one does not join it, and with none left a manager of its own is made.
TEST(InteractionManager, InteractablesJoinTheEnabledManagerOrMakeOne) {
  TestWorld w;
  registerXrTypes(w->registry());
  auto* first = w->createNode("Manager A")->addComponent<XRInteractionManager>();
  auto* second = w->createNode("Manager B")->addComponent<XRInteractionManager>();
  auto add = [&](const char* name) { return w->createNode(name)->addComponent<XRSimpleInteractable>(); };
  add("One");
  add("Two");
  EXPECT_EQ(first->interactables().size(), 2u);
  EXPECT_TRUE(second->interactables().empty());
  first->setEnabled(false);
  add("Three");
  EXPECT_EQ(second->interactables().size(), 1u);
  second->node()->setActive(false);
  first->node()->setActive(false);
  add("Four");
  auto managers = w->findObjectsOfType<XRInteractionManager>();
  ASSERT_EQ(managers.size(), 1u);  // only the new one is active
  EXPECT_EQ(managers[0]->interactables().size(), 1u);
  EXPECT_NE(managers[0], first);
  EXPECT_NE(managers[0], second);
}

}  // namespace
}  // namespace fp::test
