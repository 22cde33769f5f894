// PointOfInterest: a gaze target (a speaker, the speech bubble or a thing in the scene)
// that fires OnChangePointOfInterest once the viewer has looked at it for
// `fixationTime` seconds. The viewer is the rig manager's active camera: the desktop or
// touch camera, or in the headset the head. Proximity indicators show how close the
// gaze is; countdown indicators switch on one after another during a fixation.
//
// The presenter switches the gaze check on while a step shows and sets fixationTime
// from the step. The component references, but does not own, its indicator nodes. The
// countdown is a timed task of this component. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class Node;
class Registry;
class Task;

class PointOfInterest : public Component {
 public:
  // ---- settings
  bool checkViewAngle = false;  // not read
  float fixationTime = 1;       // seconds of gaze needed to fire
  Event<> OnChangePointOfInterest;
  Event<> OnEnterMin;  // a countdown starts
  Event<> OnExitMin;   // a countdown completes, or the gaze leaves during or after one
  std::vector<Ref<Node>> Indicators;           // proximity, inner to outer
  std::vector<Ref<Node>> countdownIndicators;  // switched on one by one while counting
  bool checkDistance = true;  // not read
  float minRadius = 0.2f;     // gaze measure below which a countdown runs
  float maxRadius = 0.5f;     // gaze measure below which the proximity indicators follow
  bool checkForViewing = false;
  Color colorActive{1, 1, 1, 1};
  Color ColorInactive{1, 1, 1, 1};
  bool isUI = false;  // indicators are UI images, else mesh objects
  Ref<Node> PointCenter;
  bool coloring = true;

  // ---- operations
  void SetCheckForViewing(bool isTrue);
  void ResetCountdownIndicators();

  // ---- state for tests and the dump
  bool countingDown() const { return countdownTask_ != 0; }
  bool countdownFlag() const { return countdown_; }
  float lastMeasure() const { return lastG_; }
  void dumpState(nlohmann::json& out) const override;

 protected:
  void onStart() override;
  void update(float dt) override;

 private:
  Task countdown();
  void stopCountdown();
  void colour(Node& n) const;
  void setIndicatorsActive(bool on);

  bool countdown_ = false;
  uint64_t countdownTask_ = 0;
  float lastG_ = 0;
};

void registerPointOfInterest(Registry& r);

}  // namespace fp
