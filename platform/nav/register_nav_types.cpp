/*
 * Binds the navigation components to the names by which scenes set their fields and fire their
 * operations. Each setting pairs a string with a member pointer, so renaming a member in C++
 * leaves the scene's name as it was as long as the string stays.
 */
#include "platform/nav/register_nav_types.h"

#include "platform/core/registry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"

namespace fp {

void registerNavTypes(Registry& r) {
  // The Bake operation drops the bool that bake() returns, so whoever fires it learns the outcome
  // from the surface, for instance through hasMesh().
  r.add<NavMeshSurface>("NavMeshSurface")
      .setting("walkableLayers", &NavMeshSurface::walkableLayers)
      .setting("obstacleLayers", &NavMeshSurface::obstacleLayers)
      .setting("agentRadius", &NavMeshSurface::agentRadius)
      .setting("agentHeight", &NavMeshSurface::agentHeight)
      .setting("agentClimb", &NavMeshSurface::agentClimb)
      .setting("agentSlope", &NavMeshSurface::agentSlope)
      .setting("cellSize", &NavMeshSurface::cellSize)
      .setting("cellHeight", &NavMeshSurface::cellHeight)
      .setting("boundsCenter", &NavMeshSurface::boundsCenter)
      .setting("boundsSize", &NavMeshSurface::boundsSize)
      .setting("maxAgents", &NavMeshSurface::maxAgents)
      .opFn("Bake", [](NavMeshSurface& s) { s.bake(); });
  // Some names differ from their members: "speed" is bound to speedSetting, because speed() is
  // already the accessor of the NavigationAgent interface. SetDestination discards the result that
  // tells whether the target could be reached.
  r.add<NavMeshAgent>("NavMeshAgent")
      .setting("speed", &NavMeshAgent::speedSetting)
      .setting("acceleration", &NavMeshAgent::acceleration)
      .setting("angularSpeed", &NavMeshAgent::angularSpeedSetting)
      .setting("stoppingDistance", &NavMeshAgent::stoppingDistanceSetting)
      .setting("radius", &NavMeshAgent::radius)
      .setting("height", &NavMeshAgent::height)
      .setting("baseOffset", &NavMeshAgent::baseOffset)
      .setting("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
      .setting("updateRotation", &NavMeshAgent::updateRotation)
      .setting("surface", &NavMeshAgent::surface)
      .opFn("SetDestination", [](NavMeshAgent& a, Vec3 target) { a.setDestination(target); })
      .opFn("SetSpeed", [](NavMeshAgent& a, float v) { a.setSpeed(v); })
      .opFn("ResetPath", [](NavMeshAgent& a) { a.resetPath(); });
}

}  // namespace fp
