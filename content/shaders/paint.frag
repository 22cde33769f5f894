#version 330 core
// Stamps the brush into a painted picture: the picture so far (_mainTexture) with
// _brush laid over it, centred at _offset (uv) and _scale per cent of the picture wide.
// Used by blits.
in vec2 v_uv;

uniform sampler2D _mainTexture;
uniform sampler2D _brush;
// Material properties (one buffer per material).
layout(std140) uniform Material {
  vec4 _offset;
  vec4 _scale;
  vec4 _albedoColor;
};

out vec4 fragColor;

void main() {
  vec4 base = texture(_mainTexture, v_uv);
  vec2 size = max(abs(_scale.xy) * 0.01, vec2(1e-5));
  vec2 b = (v_uv - _offset.xy) / size + 0.5;
  if (b.x >= 0.0 && b.y >= 0.0 && b.x <= 1.0 && b.y <= 1.0) {
    vec4 stamp = texture(_brush, b) * _albedoColor;
    base.rgb = mix(base.rgb, stamp.rgb, stamp.a);
    base.a = max(base.a, stamp.a);
  }
  fragColor = base;
}
