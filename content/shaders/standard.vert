#version 330 core
// Object shader vertex stage: world position, normal and shadow-map coordinates.
// With FP_INSTANCED (set by the renderer) one draw covers many objects: their
// matrices come from the Instances block and the fragment stage reads each one's
// material values by v_instance.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 fp_ViewProj;
uniform mat4 fp_ShadowMatrix;
uniform vec3 fp_LightDir;
#ifdef FP_INSTANCED
layout(std140) uniform Instances {
  mat4 fp_InstanceModel[FP_MAX_INSTANCES];
  mat4 fp_InstanceNormal[FP_MAX_INSTANCES];
};
flat out int v_instance;
#else
uniform mat4 fp_Model;
uniform mat3 fp_NormalMatrix;
#endif

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;

void main() {
#ifdef FP_INSTANCED
  mat4 model = fp_InstanceModel[gl_InstanceID];
  mat3 normalMatrix = mat3(fp_InstanceNormal[gl_InstanceID]);
  v_instance = gl_InstanceID;
#else
  mat4 model = fp_Model;
  mat3 normalMatrix = fp_NormalMatrix;
#endif
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = normalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  // The shadow map is read a little off the surface, along its normal and more where
  // the light grazes it: no self-shadowing stripes, and no gap under the caster. The
  // offset is a texel of the map (2048 texels across, see shadow_fit.h).
  vec3 n = normalize(v_normal);
  float across = length(vec3(fp_ShadowMatrix[0][0], fp_ShadowMatrix[1][0], fp_ShadowMatrix[2][0]));
  float texel = 2.0 / max(across * 2048.0, 1e-6);
  float graze = 1.0 - abs(dot(n, normalize(fp_LightDir + vec3(0.0, 0.0, 1e-6))));
  v_shadow = fp_ShadowMatrix * vec4(world.xyz + n * texel * (0.75 + 1.5 * graze), 1.0);
  gl_Position = fp_ViewProj * world;
}
