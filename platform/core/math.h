// Maths vocabulary of the engine: vectors, quaternions, matrices and colours (GLM),
// plus the Euler convention the scenes use.
//
// Conventions: x right, y up, z forward (left-handed), metres. Euler angles are in
// degrees and applied z first, then x, then y; read back each in [0, 360).
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace fp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
// RGBA floats in [0, 1].
using Color = glm::vec4;

// Rotation from Euler degrees (z, then x, then y).
Quat quatFromEuler(const Vec3& degrees);
// Euler degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float deg);
// An angle in degrees as a signed one in (-180, 180] (a read-back 350 is -10).
float signedDegrees(float deg);

// The axes of the left-handed frame.
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation that looks along `forward` with `up` as near as possible to up.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// True when every component is a finite number.
bool isFinite(const Vec3& v);
bool isFinite(const Quat& q);

}  // namespace fp
