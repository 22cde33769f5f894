#version 330 core
// Object shader: lit albedo (colour x textures x gradient), directional light with
// soft shadows, selection (fresnel rim) and hover highlights, depth colouring by view
// distance, and the two colour-perspective effects (flat air colour, colorize tint).
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;

uniform vec3 fp_Eye;
uniform vec3 fp_ViewForward;
uniform float fp_Orthographic;
uniform vec3 fp_LightDir;
uniform vec3 fp_LightColor;
uniform vec3 fp_Ambient;
uniform sampler2DShadow fp_ShadowMap;
uniform float fp_ShadowOn;
uniform float fp_ShadowStrength;

// Material properties: one block per material, or one entry per object when instanced.
struct MaterialData {
  vec4 _albedoColor;
  float _LerpValue;
  vec4 _color0;
  vec4 _color1;
  float _selectionAmount;
  vec4 _fresnelColor;
  float _hoverAmount;
  vec4 _hoverColor;
  vec4 _depthColor;
  float _depthStrength;
  float depthFrom;
  float depthTo;
  vec4 _lightDirection;
  float _unlit;
  float _specular;
  vec4 _flatNearFar;
  vec4 _flatMinMax;
  vec4 _flatNearColor;
  vec4 _flatFarColor;
  float _flatNearOpacity;
  float _flatFarOpacity;
  float _flatLinearExpBlend;
  vec4 _colorizeNearFar;
  vec4 _colorizeMinMax;
  vec4 _colorizeNearColor;
  vec4 _colorizeFarColor;
  float _colorizeNearOpacity;
  float _colorizeFarOpacity;
  float _colorizeLinearExpBlend;
};
#ifdef FP_INSTANCED
layout(std140) uniform Material { MaterialData fp_material[FP_MAX_INSTANCES]; };
flat in int v_instance;
#define MAT fp_material[v_instance]
#else
layout(std140) uniform Material { MaterialData fp_material; };
#define MAT fp_material
#endif
uniform sampler2D _mainTexture;
uniform sampler2D _MainTex;
uniform sampler2D _MainTexB;


out vec4 fragColor;

float shadowFactor() {
  if (fp_ShadowOn < 0.5) return 1.0;
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  vec2 texel = 1.0 / vec2(textureSize(fp_ShadowMap, 0));
  // 3 x 3 filtered taps (each a 2 x 2 compare): an edge some four texels soft that does
  // not flicker as the map moves under it.
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(fp_ShadowMap, vec3(p.xy + vec2(x, y) * 1.25 * texel, p.z - 0.0002));
  lit /= 9.0;
  return mix(1.0, lit, clamp(fp_ShadowStrength, 0.0, 1.0));
}

// Position between near and far, shaped between exponential (blend 0) and linear
// (blend 1), limited to [min, max].
float perspectiveAmount(float d, vec4 nearFar, vec4 minMax, float blend) {
  float t = clamp((d - nearFar.x) / max(nearFar.y - nearFar.x, 1e-4), 0.0, 1.0);
  float e = (1.0 - exp(-4.0 * t)) / (1.0 - exp(-4.0));
  t = mix(e, t, clamp(blend, 0.0, 1.0));
  return clamp(t, min(minMax.x, minMax.y), max(minMax.x, minMax.y));
}

void main() {
  vec4 picture = mix(texture(_MainTex, v_uv), texture(_MainTexB, v_uv), clamp(MAT._LerpValue, 0.0, 1.0));
  vec4 base = MAT._albedoColor * v_color * texture(_mainTexture, v_uv) * picture * mix(MAT._color0, MAT._color1, v_uv.x);

  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 toEye = fp_Orthographic > 0.5 ? -fp_ViewForward : normalize(fp_Eye - v_world);
  vec3 l = length(MAT._lightDirection.xyz) > 0.0 ? -normalize(MAT._lightDirection.xyz) : -normalize(fp_LightDir);

  vec3 color = base.rgb;
  if (MAT._unlit < 0.5) {
    float diffuse = max(dot(n, l), 0.0);
    float shadow = diffuse > 0.0 ? shadowFactor() : 1.0;
    vec3 h = normalize(l + toEye);
    float highlight = MAT._specular * pow(max(dot(n, h), 0.0), 32.0) * shadow * step(0.0, dot(n, l));
    color = base.rgb * (fp_Ambient + fp_LightColor * diffuse * shadow) + fp_LightColor * highlight;
  }

  // Hover and selection highlights.
  color = mix(color, MAT._hoverColor.rgb, 0.35 * clamp(MAT._hoverAmount, 0.0, 1.0) * MAT._hoverColor.a);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 2.0);
  color = mix(color, MAT._fresnelColor.rgb, clamp(0.15 + rim * 1.5, 0.0, 1.0) * clamp(MAT._selectionAmount, 0.0, 1.0) * MAT._fresnelColor.a);

  float dist = fp_Orthographic > 0.5 ? dot(v_world - fp_Eye, fp_ViewForward) : distance(v_world, fp_Eye);

  // Depth colouring: none at depthFrom, full at depthTo, either way round (the course's
  // default runs from 15 down to 1); equal values make a step at depthFrom.
  float depthSpan = MAT.depthTo - MAT.depthFrom;
  if (abs(depthSpan) < 1e-4) depthSpan = 1e-4;
  float depth = clamp((dist - MAT.depthFrom) / depthSpan, 0.0, 1.0) * clamp(MAT._depthStrength, 0.0, 1.0);
  color = mix(color, MAT._depthColor.rgb, depth);

  // Colour perspective: tint, then the air colour over it.
  float tc = perspectiveAmount(dist, MAT._colorizeNearFar, MAT._colorizeMinMax, MAT._colorizeLinearExpBlend);
  vec3 tint = mix(MAT._colorizeNearColor.rgb, MAT._colorizeFarColor.rgb, tc);
  color = mix(color, color * tint, clamp(mix(MAT._colorizeNearOpacity, MAT._colorizeFarOpacity, tc), 0.0, 1.0));
  float tf = perspectiveAmount(dist, MAT._flatNearFar, MAT._flatMinMax, MAT._flatLinearExpBlend);
  vec3 air = mix(MAT._flatNearColor.rgb, MAT._flatFarColor.rgb, tf);
  color = mix(color, air, clamp(mix(MAT._flatNearOpacity, MAT._flatFarOpacity, tf), 0.0, 1.0));

  fragColor = vec4(color, base.a);
}
