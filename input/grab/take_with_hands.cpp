/*
 * Each hand has a Held record and a public flag, and these carry the state between calls. take
 * fills the record and sets the flag, lateUpdate runs follow for a hand while its flag is set, and
 * drop empties the record and clears the flag. The select-event handlers only find the side
 * through sideOf and then use the same take and drop paths. An object sits in at most one record,
 * since take removes it from the other hand first.
 */
#include "input/grab/take_with_hands.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/xr/interactable.h"
#include "platform/xr/interactor.h"

namespace fp {

namespace {
std::string nameOf(const Node* n) { return n ? n->name() : std::string("?"); }
}  // namespace

// The checks all come before the first change, so a refused take leaves the hand's present object
// and flag as they were. Taking the object already held only renews its relative pose.
void TakeWithHands::take(Held& held, const Ref<Node>& hand, bool& flag, Ref<Node> object, const char* side) {
  Node* h = hand.get();
  Node* n = object.get();
  const std::string me = "TakeWithHands on '" + nameOf(node()) + "'";
  if (!n) {
    log().warning(me + ": nothing to take with the " + side + " hand");
    return;
  }
  if (!h) {
    log().warning(me + ": no " + side + " hand to take '" + n->name() + "' with");
    return;
  }
  // Moving the hand itself, or a node above it, after the hand would chase its own tail.
  if (n == h || n->isAncestorOf(h)) {
    log().warning(me + ": '" + n->name() + "' carries the " + side + " hand and cannot follow it");
    return;
  }
  // In the hand's own frame, scale included, so a rig scaled meanwhile carries it alike.
  const Vec3 relPos = h->inverseTransformPoint(n->position());
  if (!isFinite(relPos)) {
    log().warning(me + ": the " + side + " hand has no usable scale, '" + n->name() + "' is not taken");
    return;
  }
  Held& other = &held == &right_ ? left_ : right_;
  // The other hand must let go before the body is looked at below. Its release makes the body
  // dynamic again, so madeKinematic is recorded afresh for this hand; otherwise the body would
  // look kinematic by nature and stay so after the drop.
  if (other.object.get() == n) drop(other, &other == &right_ ? takeWithRightHand : takeWithLeftHand);
  if (held.object.get() != n) release(held);

  held.relativePosition = relPos;
  // Solves hand * relative = object, the product that follow rebuilds. A hand turned 30 degrees
  // about y and an object turned 50 give a relative turn of 20.
  held.relativeRotation = glm::normalize(glm::inverse(h->rotation()) * n->rotation());
  // On a repeated take the record is not empty, and madeKinematic must keep its first value,
  // because the body is kinematic by now.
  if (!held.object) {
    held.object = std::move(object);
    if (auto* rb = n->getComponent<Rigidbody>(); rb && !rb->isKinematic) {
      rb->isKinematic = true;
      held.madeKinematic = true;
    }
  }
  flag = true;
}

// Leaves the flag to the caller: take sets it afterwards, drop clears it. Only a body this
// component made kinematic is touched.
void TakeWithHands::release(Held& held) {
  if (Node* n = held.object.get(); n && held.madeKinematic)
    if (auto* rb = n->getComponent<Rigidbody>()) {
      rb->isKinematic = false;
      // Let go, not thrown: the hand's last move is no push.
      rb->setVelocity(Vec3(0));
      rb->setAngularVelocity(Vec3(0));
    }
  held = Held{};
}

void TakeWithHands::drop(Held& held, bool& flag) {
  release(held);
  flag = false;
}

// Rebuilds the world pose from the stored relative one. With a relative position of (0, 0, 1) and
// a hand scaled by 2, the object stands 2 units from the hand's origin.
void TakeWithHands::follow(Held& held, const Node* hand) {
  Node* n = held.object.get();
  if (!n || !hand || n->destroyPending()) return;
  const Vec3 p = hand->transformPoint(held.relativePosition);
  if (!isFinite(p)) return;
  n->setPosition(p);
  n->setRotation(glm::normalize(hand->rotation() * held.relativeRotation));
}

void TakeWithHands::lateUpdate(float) {
  // A flag cleared by the scene only pauses the following: the record stays, and with it the
  // kinematic body, until a drop or the take of another object.
  if (takeWithRightHand) follow(right_, rightHand.get());
  if (takeWithLeftHand) follow(left_, leftHand.get());
}

void TakeWithHands::onDestroy() {
  // No drop can come after this, so bodies made kinematic here get their dynamic state back now.
  release(right_);
  release(left_);
}

// The interactor may sit on the hand's node or anywhere below it. Right is tested first and so
// wins if both hands contain it.
TakeWithHands::Side TakeWithHands::sideOf(const InteractionEvent& e) const {
  const XRBaseInteractor* i = e.interactor.get();
  const Node* at = i ? i->node() : nullptr;
  if (!at) return Side::None;
  auto under = [at](const Ref<Node>& hand) {
    const Node* h = hand.get();
    return h && (h == at || h->isAncestorOf(at));
  };
  if (under(rightHand)) return Side::Right;
  if (under(leftHand)) return Side::Left;
  return Side::None;
}

void TakeWithHands::TakeWithSelectingHand(const InteractionEvent& e) {
  const XRBaseInteractable* what = e.interactable.get();
  Node* n = what ? what->node() : nullptr;
  switch (sideOf(e)) {
    case Side::Right:
      // A missing node goes on as an empty ref, so that take logs the warning.
      TakeWithRightHand(n ? n->ref() : Ref<Node>());
      break;
    case Side::Left:
      TakeWithLeftHand(n ? n->ref() : Ref<Node>());
      break;
    case Side::None:
      log().warning("TakeWithHands on '" + nameOf(node()) + "': '" + nameOf(n) + "' was taken by neither hand");
      break;
  }
}

void TakeWithHands::DropFromSelectingHand(const InteractionEvent& e) {
  const XRBaseInteractable* what = e.interactable.get();
  const Node* n = what ? what->node() : nullptr;
  switch (sideOf(e)) {
    case Side::Right:
      // A late event for an earlier object must not drop its successor, so the node has to match.
      // An event without a node drops whatever the hand holds.
      if (!n || heldInRightHand() == n) DropObjectInRightHand();
      break;
    case Side::Left:
      if (!n || heldInLeftHand() == n) DropObjectInLeftHand();
      break;
    case Side::None:
      break;
  }
}

void TakeWithHands::dumpState(nlohmann::json& out) const {
  out["takeWithRightHand"] = takeWithRightHand;
  out["takeWithLeftHand"] = takeWithLeftHand;
  // An empty hand is written as JSON null, so the key is there either way.
  out["heldInRightHand"] = heldInRightHand() ? nlohmann::json(heldInRightHand()->path()) : nlohmann::json();
  out["heldInLeftHand"] = heldInLeftHand() ? nlohmann::json(heldInLeftHand()->path()) : nlohmann::json();
}

void registerTakeWithHands(Registry& r) {
  r.add<TakeWithHands>("TakeWithHands")
      .setting("leftHand", &TakeWithHands::leftHand)
      .setting("rightHand", &TakeWithHands::rightHand)
      .setting("takeWithRightHand", &TakeWithHands::takeWithRightHand)
      .setting("takeWithLeftHand", &TakeWithHands::takeWithLeftHand)
      .op("TakeWithRightHand", &TakeWithHands::TakeWithRightHand)
      .op("TakeWithLeftHand", &TakeWithHands::TakeWithLeftHand)
      .op("DropObjectInRightHand", &TakeWithHands::DropObjectInRightHand)
      .op("DropObjectInLeftHand", &TakeWithHands::DropObjectInLeftHand)
      .op("TakeWithSelectingHand", &TakeWithHands::TakeWithSelectingHand)
      .op("DropFromSelectingHand", &TakeWithHands::DropFromSelectingHand);
}

}  // namespace fp
