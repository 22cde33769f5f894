// SceneCameraCondition: done (once) when a scene camera below `placedUnder` (where placed
// objects go) shows the wanted projection: "any" (it is placed at all), "central" or
// "parallel". With `newPicture` it must also have saved a picture in that projection
// since the step started. Checked each frame, so a camera placed during the step counts;
// cameras are found by the PictureCamera they offer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lessons/condition.h"

namespace fp {

class PictureCamera;

class SceneCameraCondition : public Condition {
 public:
  Ref<Node> placedUnder;
  std::string projection = "any";  // "any", "central" or "parallel"
  bool newPicture = false;

  void SetStartValues() override;
  bool checking() const { return checking_; }

 protected:
  void update(float dt) override;
  void StopWatching() override { checking_ = false; }

 private:
  std::vector<PictureCamera*> cameras() const;
  bool wants(bool parallel) const;
  int savedBefore(const PictureCamera* c, bool parallel) const;

  bool checking_ = false;
  // Pictures each camera had saved in each projection when the step started.
  struct Count {
    Ref<Node> camera;
    int central = 0, parallel = 0;
  };
  std::vector<Count> atStart_;
};

}  // namespace fp
