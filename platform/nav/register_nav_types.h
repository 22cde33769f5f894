// Registration of the navigation components with their scene settings.
#pragma once

namespace fp {
class Registry;
// NavMeshSurface and NavMeshAgent (which also answers as NavigationAgent).
void registerNavTypes(Registry& registry);
}  // namespace fp
