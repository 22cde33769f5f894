// Makes the world-space helpers known to a world's registry: camera-facing labels,
// placement in front of the rig and the head, icon angles, the pointer relays, the canvas
// mode per device, the title picture, hiding at start, and the flat world-space menu
// with its entries.
#pragma once

namespace fp {

class Registry;

void registerWorldSpaceHelpers(Registry& r);

}  // namespace fp
