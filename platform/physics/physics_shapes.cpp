// Building Bullet shapes from collider shape descriptions.
#include <algorithm>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics/physics_impl.h"

namespace fp {

using namespace physics_detail;

// Works out the description a collider's shape should be built from now, reusing the mesh and
// scale cached on the record. It returns nullopt only when the collider itself cannot give a
// description; a bad scale returns the stored r.desc instead.
std::optional<ShapeDesc> Physics::Impl::currentDesc(ColliderRecord& r) {
  Node& n = *r.node();
  // The node's mesh is fetched once and kept until meshLooked is cleared, so a changed mesh goes
  // unseen while the flag is set.
  if (!r.meshLooked && r.collider->usesNodeMesh()) {
    r.nodeMesh = NodeMesh::of(meshSource ? meshSource(n) : nullptr);
    r.meshLooked = true;
  }
  if (r.scaleVersion != n.transformVersion()) {
    r.scale = n.lossyScale();
    r.scaleVersion = n.transformVersion();
  }
  const Vec3 scale = r.scale;
  // This exit comes before shapeKey is updated, so the record keeps the key it had.
  if (!usableScale(scale)) {
    if (!r.warnedPose)
      world.log().warning("Physics: node '" + n.path() + "' has a scale of zero or not a finite number; " +
                          "its collider keeps its last valid shape");
    r.warnedPose = true;
    return r.desc;
  }
  std::string problem;
  r.shapeKey = r.collider->shapeKey();
  auto desc = r.collider->shapeDesc(r.nodeMesh, scale, problem);
  if (!desc) {
    if (!r.warnedShape) world.log().warning("Physics: node '" + n.path() + "': " + problem);
    r.warnedShape = true;
    return std::nullopt;
  }
  // A good description re-arms the warning, so a later failure is logged again.
  r.warnedShape = false;
  // Bodies move their shapes: concave triangle meshes cannot, so they use the hull.
  if (r.partOfBody && desc->kind == ShapeDesc::Kind::Mesh) desc->kind = ShapeDesc::Kind::ConvexMesh;
  return desc;
}

// Fills out with a new shape, or returns false with the reason in problem. For concave meshes the
// shape points to out.bvh, which points to out.meshArrays, which reads the mesh's own arrays, so
// all of these must outlive the shape.
bool Physics::Impl::buildShape(const ShapeDesc& desc, BuiltShape& out, std::string& problem) {
  out = {};
  switch (desc.kind) {
    case ShapeDesc::Kind::Box: {
      const Vec3 h = desc.box.halfExtents;
      // Half extents of 0.5, 0.05 and 0.5 give a margin of 0.01; 0.5 on each axis gives the 0.04
      // cap.
      auto box = std::make_unique<btBoxShape>(toBt(h));
      // The margin lies inside the box; thin boxes need a thin one.
      box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
      out.shape = std::move(box);
      return true;
    }
    case ShapeDesc::Kind::Sphere:
      out.shape = std::make_unique<btSphereShape>(desc.sphere.radius);
      return true;
    case ShapeDesc::Kind::Capsule: {
      const float r = desc.capsule.radius;
      // Bullet's capsule height leaves out the two end caps: height 2 with radius 0.5 passes 1,
      // and height 0.8 passes 0, which is a sphere.
      const float h = std::max(0.0f, desc.capsule.height - 2 * r);
      switch (desc.capsule.axis) {
        case 0: out.shape = std::make_unique<btCapsuleShapeX>(r, h); break;
        case 2: out.shape = std::make_unique<btCapsuleShapeZ>(r, h); break;
        default: out.shape = std::make_unique<btCapsuleShape>(r, h); break;
      }
      return true;
    }
    case ShapeDesc::Kind::Mesh:
    case ShapeDesc::Kind::ConvexMesh: {
      const CollisionMesh& m = *desc.mesh;
      if (auto p = m.problem(); !p.empty()) {
        problem = "mesh collider's mesh is unusable: " + p;
        return false;
      }
      // Both checks must come before positions[0] is read below.
      if (m.triangleCount() == 0) {
        problem = "mesh collider's mesh has no triangles";
        return false;
      }
      if (desc.kind == ShapeDesc::Kind::ConvexMesh) {
        // The hull copies the points, so it needs neither meshArrays nor bvh.
        auto hull = std::make_unique<btConvexHullShape>(&m.positions[0].x, static_cast<int>(m.positions.size()),
                                                        static_cast<int>(sizeof(Vec3)));
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        hull->setLocalScaling(toBt(desc.meshScale));
        out.shape = std::move(hull);
        return true;
      }
      btIndexedMesh im;
      im.m_numTriangles = static_cast<int>(m.triangleCount());
      im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
      // The stride is per triangle, not per index: three 4-byte indices make 12 bytes.
      im.m_triangleIndexStride = static_cast<int>(3 * sizeof(uint32_t));
      im.m_numVertices = static_cast<int>(m.positions.size());
      im.m_vertexBase = reinterpret_cast<const unsigned char*>(&m.positions[0].x);
      im.m_vertexStride = static_cast<int>(sizeof(Vec3));
      im.m_indexType = PHY_INTEGER;
      im.m_vertexType = PHY_FLOAT;
      out.meshArrays = std::make_unique<btTriangleIndexVertexArray>();
      out.meshArrays->addIndexedMesh(im, PHY_INTEGER);
      out.bvh = std::make_unique<btBvhTriangleMeshShape>(out.meshArrays.get(), true);
      // The tree is built from unscaled vertices; this wrapper applies the scale.
      out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(out.bvh.get(), toBt(desc.meshScale));
      return true;
    }
  }
  problem = "unknown collider shape";
  return false;
}

}  // namespace fp
