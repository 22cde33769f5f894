/*
 * Activates the child after the one stored in the preferences, deactivates its siblings and stores
 * the new index for the next start.
 */
#include "ui/cycle_picture.h"

#include <algorithm>

#include "platform/core/node.h"
#include "platform/core/prefs.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace fp {

int cyclePicture::nextIndex(int stored, int count) {
  // With 3 children, stored 1 gives 2, stored 2 wraps to 0, and stored 7 is clamped to 2 and also
  // gives 0.
  const int last = std::clamp(stored, 0, count - 1);
  return last + 1 < count ? last + 1 : 0;
}

void cyclePicture::onStart() {
  const int count = static_cast<int>(node()->childCount());
  if (count == 0) return;  // nothing to show, and the stored index stays for a scene that has pictures
  PreferenceStore* prefs = world() ? world()->prefs() : nullptr;
  const int stored = prefs ? prefs->getInt(kPreferenceKey, 0) : 0;
  const int next = nextIndex(stored, count);
  for (int i = 0; i < count; ++i) node()->child(static_cast<size_t>(i))->setActive(i == next);
  if (prefs) prefs->setInt(kPreferenceKey, next);
}

void registerCyclePicture(Registry& r) { r.add<cyclePicture>("cyclePicture"); }

}  // namespace fp
