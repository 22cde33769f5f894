// AddCross: puts one Cross on every distinct corner of a solid's mesh, with the cross's
// lines along the solid's own axes.
//
// It owns its crosses: they are made when it is enabled (from the mesh as it is then)
// and destroyed when it is disabled, so disabling and enabling again rebuilds them.
// Main thread only.
#pragma once

#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace fp {

class MeshRenderer;
class Node;
class Registry;

class AddCross : public Component {
 public:
  // ---- settings
  TemplateRef CrossPrefab;
  Ref<MeshRenderer> meshFilter;  // the solid whose corners get crosses; this node's when unset
  Ref<Node> SpectatorCam;
  float LineWidthMultiplier = 0.2f;
  Color lineColor{0, 0, 0, 1};

  const std::vector<Ref<Node>>& crosses() const { return Crosses; }
  // The corner positions last built from, in the solid's local space.
  const std::vector<Vec3>& vertices() const { return vertices_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  void build();
  void clear();
  std::vector<Vec3> vertices_;
  std::vector<Ref<Node>> Crosses;
};

void registerAddCross(Registry& r);

}  // namespace fp
