// NavigationAgent: what a walker on the navigation mesh offers the components that send
// it somewhere: a destination, the state of its path, and its walking settings.
//
// An interface, so that characters can be tested against a scripted agent; the
// navigation-mesh agent component implements it on the scene's baked mesh. Distances in
// metres, speeds in metres per second, turning in degrees per second. Main thread only.
#pragma once

#include "platform/core/math.h"

namespace fp {

class NavigationAgent {
 public:
  enum class PathStatus { Complete, Partial, Invalid };

  virtual ~NavigationAgent() = default;
  // True once the agent stands on a baked mesh.
  virtual bool isOnNavMesh() const = 0;
  // Starts a walk to `target`, replacing any walk in progress. A target off the mesh is
  // moved to the nearest point of the mesh; false when nothing near it can be reached.
  virtual bool setDestination(const Vec3& target) = 0;
  // Where the walk goes, after moving the target onto the mesh.
  virtual Vec3 destination() const = 0;
  // True while the path to a new destination is still being planned.
  virtual bool pathPending() const = 0;
  virtual PathStatus pathStatus() const = 0;
  // Distance left along the path; 0 when not walking.
  virtual float remainingDistance() const = 0;
  virtual float stoppingDistance() const = 0;
  virtual Vec3 velocity() const = 0;
  // The speed setting (not the current speed).
  virtual float speed() const = 0;
  virtual void setSpeed(float metresPerSecond) = 0;
  virtual float angularSpeed() const = 0;
  // Stops walking and forgets the destination.
  virtual void resetPath() = 0;
  // True once a walk has come to its end: the agent decides, since it knows how close
  // counts (a crowd never stops exactly at the stopping distance). This default is for
  // agents that stop exactly.
  virtual bool arrived() const { return !pathPending() && remainingDistance() <= stoppingDistance() + 1e-3f; }
};

}  // namespace fp
