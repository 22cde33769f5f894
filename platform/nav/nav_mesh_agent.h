// NavMeshAgent: walks its node over the navigation mesh of a NavMeshSurface with Detour's
// crowd: speed, acceleration, turning towards the walking direction, a stopping distance
// and avoidance of other agents.
//
// The agent waits until a surface has a mesh and its node stands near it, then snaps onto
// the mesh (isOnNavMesh). A destination off the mesh is moved to the nearest point of the
// mesh (logged as information); one that cannot be reached from where the agent stands
// is refused: setDestination returns false, pathStatus says why, one warning is logged
// and nothing is planned again until a new destination comes. A node moved by anyone
// else is taken up again where it now is. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/nav/navigation_agent.h"

namespace fp {

class NavMeshSurface;

class NavMeshAgent : public Component, public NavigationAgent {
 public:
  ~NavMeshAgent() override;

  // ---- settings
  float speedSetting = 3.5f;        // "speed" in scenes; metres per second
  float acceleration = 8.0f;        // metres per second squared
  float angularSpeedSetting = 120;  // "angularSpeed" in scenes; degrees per second
  float stoppingDistanceSetting = 0;  // "stoppingDistance" in scenes; metres
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0;         // the node stands this high above the mesh
  bool obstacleAvoidance = true;  // steer around other agents
  bool updateRotation = true;   // turn the node towards where it walks
  Ref<NavMeshSurface> surface;  // empty: the world's first surface

  // ---- NavigationAgent
  bool isOnNavMesh() const override { return crowdIndex_ >= 0; }
  bool setDestination(const Vec3& target) override;
  Vec3 destination() const override { return destination_; }
  bool pathPending() const override;
  PathStatus pathStatus() const override { return status_; }
  float remainingDistance() const override;
  float stoppingDistance() const override { return stoppingDistanceSetting; }
  Vec3 velocity() const override { return velocity_; }
  float speed() const override { return speedSetting; }
  void setSpeed(float metresPerSecond) override;
  float angularSpeed() const override { return angularSpeedSetting; }
  void resetPath() override;

  // True after a walk came within the stopping distance, until the next destination.
  bool arrived() const override { return arrived_; }
  // The corners of the path still ahead (the destination last).
  const std::vector<Vec3>& corners() const { return corners_; }
  // Writes the settings (speed, radius, ...) through to the crowd; each crowd step does.
  void applySettings();

  void dumpState(nlohmann::json& out) const override;

  // ---- for the surface
  void beforeCrowdStep();
  void afterCrowdStep(float dt);
  void surfaceGone();

 protected:
  void update(float dt) override;
  void onDisable() override;

 private:
  void tryJoin();
  void leaveCrowd();
  void stopWalking();
  void refuse(const Vec3& target, PathStatus status, const std::string& why);
  void measurePath();
  void turnTowards(const Vec3& direction, float dt);

  NavMeshSurface* joined_ = nullptr;
  int crowdIndex_ = -1;
  Vec3 destination_{0, 0, 0};
  Vec3 velocity_{0, 0, 0};
  Vec3 lastPlaced_{0, 0, 0};  // where the agent last put its node
  std::vector<Vec3> corners_;
  float remaining_ = 0;
  bool walking_ = false;
  bool arrived_ = false;
  bool nearGoal_ = false;
  PathStatus status_ = PathStatus::Complete;
  std::optional<Vec3> lastRefused_;
  bool waitingLogged_ = false;
};

}  // namespace fp
