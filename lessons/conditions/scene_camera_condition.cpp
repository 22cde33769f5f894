/*
 * Notes each camera's saved picture counts at the start, then searches the subtree again every
 * frame. Without newPicture the projection shown now decides; with it, only a count above the
 * noted one does.
 */
#include "lessons/conditions/scene_camera_condition.h"

#include "lessons/task_sources.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace fp {

void SceneCameraCondition::SetStartValues() {
  if (projection != "any" && projection != "central" && projection != "parallel") {
    log().warning("SceneCameraCondition on '" + (node() ? node()->name() : std::string("?")) + "': no projection '" +
                  projection + "' (any, central or parallel); any counts");
    // Overwrites the setting itself, so a restart does not warn again.
    projection = "any";
  }
  atStart_.clear();
  for (PictureCamera* c : cameras())
    if (auto* comp = dynamic_cast<Component*>(c))
      atStart_.push_back({comp->node()->ref(), c->picturesSavedIn(false), c->picturesSavedIn(true)});
  checking_ = true;
}

std::vector<PictureCamera*> SceneCameraCondition::cameras() const {
  std::vector<PictureCamera*> out;
  if (Node* under = placedUnder.get())
    for (Component* c : under->getComponentsInChildren<Component>())
      if (auto* cam = dynamic_cast<PictureCamera*>(c)) out.push_back(cam);
  return out;
}

bool SceneCameraCondition::wants(bool parallel) const {
  // For "parallel" this is true only for a parallel view, for "central" only for a central one.
  return projection == "any" || (projection == "parallel") == parallel;
}

int SceneCameraCondition::savedBefore(const PictureCamera* c, bool parallel) const {
  const auto* comp = dynamic_cast<const Component*>(c);
  for (const Count& k : atStart_)
    if (comp && k.camera.get() == comp->node()) return parallel ? k.parallel : k.central;
  // A camera placed after the start has no entry, so its first saved picture already counts as
  // new.
  return 0;
}

void SceneCameraCondition::update(float) {
  if (!checking_) return;
  for (PictureCamera* c : cameras()) {
    const bool parallel = c->showsParallelProjection();
    bool done = wants(parallel);
    if (newPicture) {
      done = false;
      for (bool p : {false, true})
        if (wants(p) && c->picturesSavedIn(p) > savedBefore(c, p)) done = true;
    }
    if (done) {
      checking_ = false;
      MissionAccomplished(true);
      return;
    }
  }
}

}  // namespace fp
