// The two keyboard movers: the fox walked with the arrows and kept on the ground, and
// the plain 2D controller pushing its body.
#include <gtest/gtest.h>

#include "characters/character_controller_2d.h"
#include "characters/movefox.h"
#include "characters/register_character_types.h"
#include "platform/input/input_service.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/characters/character_fakes.h"
#include "tests/support/test_world.h"

namespace fp::test {
namespace {

// Holds a world with the character types registered, physics and an input service whose keys are
// pressed through its simulated keyboard. The tests then step the world frame by frame. The
// animator pointer stays null until a test adds a recorder.
struct KeyStage {
  TestWorld tw;
  InputService* input = nullptr;
  RecordingAnimator* anim = nullptr;

  KeyStage() {
    registerCharacterTypes(tw->registry());
    tw->addService(std::make_unique<Physics>(tw.world()));
    input = &tw->addService(std::make_unique<InputService>(tw.world()));
  }
  void ground(float topY) {
    Node* g = tw->createNode("Ground");
    // The box is one unit high after scaling, so its centre lies half a unit below the wanted top:
    // a top of 0.25 puts the centre at -0.25.
    g->setPosition({0, topY - 0.5f, 0});
    g->setLocalScale({100, 1, 100});
    g->addComponent<BoxCollider>();
  }
  void key(Key k, bool down) { input->simulated().key(k, down); }
};

TEST(Movefox, UpWalksForwardOnTheGroundAndTheStateMachineHearsStartAndStop) {
  KeyStage s;
  s.ground(0.25f);
  Node* fox = s.tw->createNode("Fox");
  s.anim = fox->addComponent<RecordingAnimator>();
  auto* m = fox->addComponent<movefox>();
  m->animator = InterfaceRef<AnimationParameters>(s.anim);
  m->speed = 0.05f;
  // One frame passes before a key goes down, so the walk begins from a fox that is already
  // standing.
  s.tw.step();
  s.key(Key::UpArrow, true);
  s.tw.step(10);
  // The key is held for ten frames but the trigger is counted once, because it marks the start of
  // the walk and not each frame of it.
  EXPECT_EQ(s.anim->count("moving"), 1u);
  // Ten frames at 0.05 make 0.5; the tolerance of 0.06 leaves room for one frame more or less.
  EXPECT_NEAR(fox->position().z, 0.5f, 0.06f) << "speed per frame";
  EXPECT_NEAR(fox->position().y, 0.25f, 1e-3f) << "on the ground";
  s.key(Key::UpArrow, false);
  s.tw.step();
  EXPECT_EQ(s.anim->count("stop"), 1u);
}

struct TurnCase {
  Key key;
  float yawAfterTenFrames;  // degrees, signed
};

class MovefoxTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MovefoxTurn, TheSideArrowsTurnTheFoxADegreeAFrame) {
  KeyStage s;
  Node* fox = s.tw->createNode("Fox");
  fox->addComponent<movefox>();
  s.tw.step();
  s.key(GetParam().key, true);
  s.tw.step(10);
  // The signed angle lets a left turn compare as -10 where an unsigned one would read 350.
  EXPECT_NEAR(signedDegrees(fox->eulerAngles().y), GetParam().yawAfterTenFrames, 0.3f);
  // Turning left brings the forward direction towards -x.
  if (GetParam().key == Key::LeftArrow) {
    EXPECT_LT(fox->forward().x, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Arrows, MovefoxTurn,
                         ::testing::Values(TurnCase{Key::LeftArrow, -10}, TurnCase{Key::RightArrow, 10}));

TEST(CharacterController2D, ArrowsPushTheBodyAlongZAndGroundSwitchesGravityOff) {
  KeyStage s;
  s.ground(0);
  Node* n = s.tw->createNode("Body");
  n->setPosition({0, 0.3f, 0});
  Node* foot = s.tw->createNode("Foot", n);
  // The body stands at 0.3 and the foot 0.25 below it, so the foot is 0.05 above the ground's top
  // at 0.
  foot->setLocalPosition({0, -0.25f, 0});
  auto* body = n->addComponent<Rigidbody>();
  s.anim = n->addComponent<RecordingAnimator>();
  auto* c = n->addComponent<CharacterController2D>();
  c->RiBo = body->refAs<Rigidbody>();
  c->foot = foot->ref();
  c->speed = 10;
  c->animator = InterfaceRef<AnimationParameters>(s.anim);
  s.tw.step();
  EXPECT_FALSE(body->useGravity) << "the foot stands on the ground";
  s.key(Key::LeftArrow, true);
  s.tw.step(5);
  EXPECT_EQ(c->_moveInput, Vec2(-1, 0));
  EXPECT_EQ(s.anim->count("turnleft"), 1u);
  EXPECT_FALSE(c->islookingright);
  // The sideways input drives the world's z axis: an input of -1 in x gives a negative z velocity.
  EXPECT_LT(body->velocity().z, -0.1f);
  s.key(Key::LeftArrow, false);
  // The left arrow is released first, so only one direction is held when the turn to the right is
  // counted.
  s.key(Key::RightArrow, true);
  s.tw.step(2);
  EXPECT_EQ(s.anim->count("turnright"), 1u);
}

}  // namespace
}  // namespace fp::test
