/*
 * Drives one crowd agent per component and copies its position back to the node. update keeps
 * trying to join a surface's crowd; setDestination then checks that the goal can be reached before
 * it asks the crowd to walk. Around each crowd step the surface calls beforeCrowdStep, which
 * pushes settings and notices foreign moves, and afterCrowdStep, which places the node, measures
 * the rest of the path and decides on arrival. joined_ and crowdIndex_ are set and cleared
 * together, and an index of -1 means that there is no agent to ask the crowd about.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <nlohmann/json.hpp>

#include "platform/core/json_types.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_surface.h"

namespace fp {

namespace {

// How far from its node an agent looks for the mesh to stand on, and how far from a
// destination the nearest point of the mesh may be.
constexpr float kSnapExtents[3] = {2, 4, 2};
// Detour takes half extents, so the search reaches 10 metres to either side on each axis.
constexpr float kTargetExtents[3] = {10, 10, 10};
// A walk with a stopping distance of 0 ends this close to the destination.
constexpr float kArrivalTolerance = 0.02f;
// Room for the reachability test in setDestination. A longer route fills the buffer and is
// reported as cut short, which that test accepts.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 64;
// A node moved further than this by someone else is taken up where it now is.
constexpr float kMovedElsewhere = 1e-3f;

std::string text(const Vec3& v) {
  char b[64];
  std::snprintf(b, sizeof b, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return b;
}

Vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::update(float) {
  if (crowdIndex_ < 0) tryJoin();
}

void NavMeshAgent::onDisable() { leaveCrowd(); }

// Called by the surface just before it frees its crowd. joined_ and the index are cleared first,
// so stopWalking resets the walk without reaching into the crowd.
void NavMeshAgent::surfaceGone() {
  joined_ = nullptr;
  crowdIndex_ = -1;
  stopWalking();
}

// Gives the crowd slot back and takes the agent off the surface's list. The index has to be used
// before it is cleared. A walk ends here and joining again does not resume it; beforeCrowdStep
// does that itself by asking for the destination anew.
void NavMeshAgent::leaveCrowd() {
  if (joined_) {
    if (crowdIndex_ >= 0 && joined_->crowd()) joined_->crowd()->removeAgent(crowdIndex_);
    joined_->leave(*this);
  }
  joined_ = nullptr;
  crowdIndex_ = -1;
  walking_ = false;
  velocity_ = Vec3(0);
}

void NavMeshAgent::tryJoin() {
  NavMeshSurface* s = surface.get();
  if (!s && world()) s = world()->findObjectOfType<NavMeshSurface>();
  if (!s || !s->hasMesh()) return;  // waits for a mesh
  // The mesh lies baseOffset below the node: with an offset of 1, a node at y = 1.3 is looked up
  // at 0.3, and if the mesh is at 0.25 there the node ends up at 1.25.
  const Vec3 at = node()->position() - Vec3(0, baseOffset, 0);
  dtPolyRef ref = 0;
  float snapped[3];
  s->query()->findNearestPoly(&at.x, kSnapExtents, &s->filter(), &ref, snapped);
  if (!ref) {
    // update comes back here until the agent joins, so the flag limits a wait to one warning. It
    // is cleared on joining, and a later wait is logged again.
    if (!waitingLogged_)
      log().warning("NavMeshAgent '" + node()->name() + "': not near the navigation mesh at " + text(at) +
                    "; waiting");
    waitingLogged_ = true;
    return;
  }
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = height;
  const int idx = s->crowd()->addAgent(snapped, &p);
  if (idx < 0) {
    if (!waitingLogged_) log().warning("NavMeshAgent '" + node()->name() + "': the crowd is full; waiting");
    waitingLogged_ = true;
    return;
  }
  waitingLogged_ = false;
  // Both fields must be set before applySettings, which does nothing for an agent outside a crowd.
  joined_ = s;
  crowdIndex_ = idx;
  s->join(*this);
  applySettings();
  // Remembering the snapped place keeps the next beforeCrowdStep from taking this move for someone
  // else's.
  lastPlaced_ = vec(snapped) + Vec3(0, baseOffset, 0);
  node()->setPosition(lastPlaced_);
}

void NavMeshAgent::applySettings() {
  if (crowdIndex_ < 0 || !joined_) return;
  // Zeroed first, so fields not set below, such as the query filter type, select entry 0. That is
  // the filter the surface hands out for its own queries.
  dtCrowdAgentParams p{};
  p.radius = std::max(0.01f, radius);
  p.height = std::max(0.01f, height);
  p.maxAcceleration = std::max(0.0f, acceleration);
  p.maxSpeed = std::max(0.0f, speedSetting);
  // Both ranges grow with the agent: a radius of 0.5 looks 6 metres around for neighbours and 15
  // metres ahead to straighten its path.
  p.collisionQueryRange = p.radius * 12;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Close to the goal the avoidance would keep the agent a radius off the mesh's edge
  // (the edge is already the radius off the walls); it walks straight in instead.
  if (obstacleAvoidance && !nearGoal_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // Slot 0 holds the avoidance parameters that NavMeshSurface::useMesh tunes.
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2;
  joined_->crowd()->updateAgentParameters(crowdIndex_, &p);
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
  // NaN and infinity become 0, so the agent stands still. The value is kept even outside a crowd
  // and takes effect on joining.
  speedSetting = std::isfinite(metresPerSecond) ? std::max(0.0f, metresPerSecond) : 0.0f;
  applySettings();
}

bool NavMeshAgent::pathPending() const {
  if (crowdIndex_ < 0 || !walking_) return false;
  const dtCrowdAgent* ag = joined_->crowd()->getAgent(crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
  // Arrival keeps the distance that was left, so callers can still compare it with the stopping
  // distance. When neither walking nor arrived, the answer is 0.
  if (walking_ || arrived_) return remaining_;
  return 0;
}

// Ends the walk but leaves arrived_, status_ and destination_ alone; the callers set those to tell
// a refusal, a reset and an arrival apart.
void NavMeshAgent::stopWalking() {
  walking_ = false;
  nearGoal_ = false;
  corners_.clear();
  remaining_ = 0;
  velocity_ = Vec3(0);
  if (crowdIndex_ >= 0 && joined_ && joined_->crowd()) joined_->crowd()->resetMoveTarget(crowdIndex_);
}

void NavMeshAgent::resetPath() {
  stopWalking();
  arrived_ = false;
  status_ = PathStatus::Complete;
  // Forgetting the last refusal lets the same target be warned about again.
  lastRefused_.reset();
  destination_ = node() ? node()->position() : Vec3(0);
}

void NavMeshAgent::refuse(const Vec3& target, PathStatus status, const std::string& why) {
  stopWalking();
  arrived_ = false;
  status_ = status;
  // Code that asks for the same unreachable point every frame gets one warning: a target within a
  // millimetre of the last refused one is silent. The comparison has to come before lastRefused_
  // is overwritten.
  const bool repeated = lastRefused_ && glm::distance(*lastRefused_, target) < 1e-3f;
  if (!repeated) log().warning("NavMeshAgent '" + node()->name() + "': " + why);
  lastRefused_ = target;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  destination_ = target;
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    refuse(target, PathStatus::Invalid, "destination " + text(target) + " is not a position; not walking");
    return false;
  }
  // Joins at once if it can, so a destination given before the first update is not refused
  // needlessly.
  if (crowdIndex_ < 0 && node()) tryJoin();
  if (crowdIndex_ < 0) {
    refuse(target, PathStatus::Invalid, "not on a navigation mesh; cannot walk to " + text(target));
    return false;
  }
  dtNavMeshQuery& q = *joined_->query();
  const dtQueryFilter& f = joined_->filter();
  dtPolyRef targetRef = 0;
  float onMesh[3];
  q.findNearestPoly(&target.x, kTargetExtents, &f, &targetRef, onMesh);
  if (!targetRef) {
    refuse(target, PathStatus::Invalid, "no navigation mesh near " + text(target) + "; not walking");
    return false;
  }
  const Vec3 snapped = vec(onMesh);
  destination_ = snapped;
  // Reachable from where the agent stands? A search cut short by its limits still counts.
  const dtCrowdAgent* ag = joined_->crowd()->getAgent(crowdIndex_);
  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  const dtStatus st =
      q.findPath(ag->corridor.getFirstPoly(), targetRef, ag->npos, onMesh, &f, path, &count, kMaxPathPolys);
  const bool limited = dtStatusDetail(st, DT_BUFFER_TOO_SMALL) || dtStatusDetail(st, DT_OUT_OF_NODES);
  // When the goal is cut off, findPath still succeeds and returns a route to the polygon nearest
  // to it. A last polygon other than the target's therefore means unreachable, unless the search
  // hit its node or buffer limit first.
  if (dtStatusFailed(st) || count == 0 || (path[count - 1] != targetRef && !limited)) {
    refuse(target, PathStatus::Partial,
           "destination " + text(snapped) + " cannot be reached from " + text(vec(ag->npos)) + "; not walking");
    return false;
  }
  if (glm::distance(snapped, target) > 0.01f)
    log().info("NavMeshAgent '" + node()->name() + "': destination " + text(target) +
               " is off the navigation mesh; walking to " + text(snapped));
  joined_->crowd()->requestMoveTarget(crowdIndex_, targetRef, onMesh);
  walking_ = true;
  arrived_ = false;
  nearGoal_ = false;
  status_ = PathStatus::Complete;
  lastRefused_.reset();
  // A straight-line estimate, and a single corner below, stand in until the crowd has its path and
  // measurePath replaces them.
  remaining_ = glm::distance(vec(ag->npos), snapped);
  corners_ = {snapped};
  return true;
}

void NavMeshAgent::beforeCrowdStep() {
  if (crowdIndex_ < 0) return;
  applySettings();  // settings are plain fields; scenes and code may write them any time
  const Vec3 now = node()->position();
  if (glm::distance(now, lastPlaced_) <= kMovedElsewhere) return;
  // Moved by someone else (a teleport, a scripted move): take the agent up again there.
  const bool wasWalking = walking_;
  // A copy is needed because setDestination takes a reference and writes destination_ while it
  // still uses the target.
  const Vec3 dest = destination_;
  leaveCrowd();
  tryJoin();
  if (wasWalking && crowdIndex_ >= 0) setDestination(dest);
}

// Sums the straight pieces from the agent to the goal: corners at (3, 0, 0) and (3, 0, 4) seen
// from the origin give 3 + 4 = 7. Needs a joined agent whose path has been found, as its corridor
// is what gets measured.
void NavMeshAgent::measurePath() {
  const dtCrowdAgent* ag = joined_->crowd()->getAgent(crowdIndex_);
  float pts[kMaxCorners * 3];
  int n = 0;
  joined_->query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                     ag->corridor.getPathCount(), pts, nullptr, nullptr, &n, kMaxCorners);
  corners_.clear();
  float total = 0;
  Vec3 prev = vec(ag->npos);
  for (int i = 0; i < n; ++i) {
    const Vec3 c = vec(pts + 3 * i);
    if (i == 0 && glm::distance(c, prev) < 1e-4f) continue;  // the agent's own position
    total += glm::distance(prev, c);
    corners_.push_back(c);
    prev = c;
  }
  remaining_ = total;
}

void NavMeshAgent::turnTowards(const Vec3& direction, float dt) {
  Vec3 flat(direction.x, 0, direction.z);
  // Below 0.05 metres per second the direction is mostly noise, and turning after it would make a
  // standing agent twitch.
  if (glm::length(flat) < 0.05f) return;
  const Vec3 fwd = node()->forward();
  const float current = std::atan2(fwd.x, fwd.z);
  const float wanted = std::atan2(flat.x, flat.z);
  // Brought into half a turn either way, so the agent takes the shorter side: from 170 to -170
  // degrees the raw difference of -340 becomes +20. At 120 degrees per second and a step of 0.05 s
  // it turns 6 of them, to 176.
  float delta = wanted - current;
  while (delta > glm::pi<float>()) delta -= glm::two_pi<float>();
  while (delta < -glm::pi<float>()) delta += glm::two_pi<float>();
  const float maxTurn = glm::radians(std::max(0.0f, angularSpeedSetting)) * dt;
  const float yaw = current + std::clamp(delta, -maxTurn, maxTurn);
  // The rotation is rebuilt from yaw alone, so any tilt of the node is lost.
  node()->setRotation(glm::angleAxis(yaw, kUp));
}

void NavMeshAgent::afterCrowdStep(float dt) {
  if (crowdIndex_ < 0) return;
  const dtCrowdAgent* ag = joined_->crowd()->getAgent(crowdIndex_);
  lastPlaced_ = vec(ag->npos) + Vec3(0, baseOffset, 0);
  node()->setPosition(lastPlaced_);
  velocity_ = vec(ag->vel);
  if (updateRotation) turnTowards(velocity_, dt);
  // While a path is being searched the corridor does not yet lead to the new goal, and measuring
  // it could report an arrival too early.
  if (!walking_ || pathPending()) return;
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
    refuse(destination_, PathStatus::Invalid, "the path to " + text(destination_) + " was lost; stopped");
    return;
  }
  status_ = ag->partial ? PathStatus::Partial : PathStatus::Complete;
  measurePath();
  // Takes effect at the next applySettings. With a radius of 0.5, avoidance is dropped within the
  // last metre.
  nearGoal_ = remaining_ < 2 * radius;
  // A partial path ends short of the goal, so reaching its end does not count as arriving.
  if (remaining_ <= std::max(stoppingDistanceSetting, kArrivalTolerance) && !ag->partial) {
    // stopWalking zeroes remaining_, so the value is saved here and put back for
    // remainingDistance.
    const float left = remaining_;
    stopWalking();
    // Stops where it is, rather than coasting on past the stopping distance.
    dtCrowdAgent* edit = joined_->crowd()->getEditableAgent(crowdIndex_);
    dtVset(edit->vel, 0, 0, 0);
    dtVset(edit->nvel, 0, 0, 0);
    dtVset(edit->dvel, 0, 0, 0);
    remaining_ = left;
    arrived_ = true;
  }
}

void NavMeshAgent::dumpState(nlohmann::json& out) const {
  out["onNavMesh"] = isOnNavMesh();
  out["destination"] = toJson(destination_);
  out["walking"] = walking_;
  out["arrived"] = arrived_;
  out["pathPending"] = pathPending();
  out["pathStatus"] = status_ == PathStatus::Complete ? "Complete" : status_ == PathStatus::Partial ? "Partial" : "Invalid";
  out["remainingDistance"] = remainingDistance();
  out["velocity"] = toJson(velocity_);
  nlohmann::json cs = nlohmann::json::array();
  for (const Vec3& c : corners_) cs.push_back(toJson(c));
  out["corners"] = cs;
}

}  // namespace fp
