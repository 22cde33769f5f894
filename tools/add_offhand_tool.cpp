/*
 * Looks up the rig manager when the marker is initialised, and registers the component with its
 * template and manager references as settings.
 */
#include "tools/add_offhand_tool.h"

#include "frame/managers_lookup.h"
#include "frame/rig_manager.h"
#include "platform/core/registry.h"

namespace fp {

void AddOffhandTool::Init(Node* /*toolParent*/) { fromManagers(rigManager, world()); }

void registerAddOffhandTool(Registry& r) {
  r.add<AddOffhandTool>("AddOffhandTool")
      .setting("offhandDigitalToolPrefab", &AddOffhandTool::offhandDigitalToolPrefab)
      .setting("rigManager", &AddOffhandTool::rigManager);
}

}  // namespace fp
