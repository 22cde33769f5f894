#version 330 core
// Object shader vertex stage: world position, normal and shadow-map coordinates.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 fp_Model;
uniform mat4 fp_ViewProj;
uniform mat3 fp_NormalMatrix;
uniform mat4 fp_ShadowMatrix;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;

void main() {
  vec4 world = fp_Model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = fp_NormalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  v_shadow = fp_ShadowMatrix * world;
  gl_Position = fp_ViewProj * world;
}
