#include "kiln/renderer/shaders/ShaderSources.h"

namespace kiln::shaders {

const char* const grayScaleFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 col = texture2D(KL_Texture0, v_texCoord);
    float grey = dot(col.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, col.a) * v_fragmentColor;
}
)";

const char* const grayScaleEtcFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_texCoordRGB;
varying vec2 v_texCoordAlpha;

void main()
{
    vec4 col;
#ifdef ALPHA_IN_RGB
    col.rgb = texture2D(KL_Texture0, v_texCoordRGB).rgb;
    col.a = texture2D(KL_Texture0, v_texCoordAlpha).r;
#else
    col.rgb = texture2D(KL_Texture0, v_texCoord).rgb;
    col.a = texture2D(KL_Texture1, v_texCoord).r;
#endif
    float grey = dot(col.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, col.a) * v_fragmentColor;
}
)";

const char* const distanceFieldVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The edge width follows the screen-space change of the distance (fwidth) where
// derivatives exist and are trusted; otherwise it is given as u_width.
const char* const distanceFieldFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

#if defined(AVOID_FWIDTH) || (defined(GL_ES) && !defined(GL_OES_standard_derivatives))
#define KL_FIXED_WIDTH 1
uniform float u_width;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 u_aaFeathering;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).a;
#ifdef KL_FIXED_WIDTH
    float width = u_width;
#else
    float width = fwidth(dist);
#endif
    float alpha = smoothstep(u_aaFeathering.x - width, u_aaFeathering.y + width, dist);
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha * u_textColor.a);
}
)";

const char* const distanceFieldOutlineVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

uniform vec2 u_offsetFactor;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = vec4(1.0, 1.0, 1.0, 1.0);
    v_texCoord = clamp(a_texCoord + u_offsetFactor, 0.0, 1.0);
}
)";

const char* const distanceFieldFontFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec2 u_aaFeathering;
uniform float u_opacity;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).r;
    gl_FragColor = vec4(v_fragmentColor.rgb, u_opacity * smoothstep(u_aaFeathering.x, u_aaFeathering.y, dist));
}
)";

const char* const distanceFieldFontStrokeVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

uniform float u_shadowFactor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_texCoord = vec2(a_texCoord.x, clamp(a_texCoord.y - u_shadowFactor, 0.0, 1.0));
}
)";

const char* const distanceFieldFontStrokeFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 v_texCoord;
uniform vec3 u_strokeColor;
uniform float u_opacity;
uniform vec2 u_strokeThresholdAAFeathering;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).r;
    float a = u_opacity * smoothstep(u_strokeThresholdAAFeathering.x, u_strokeThresholdAAFeathering.y, dist);
    gl_FragColor = vec4(u_strokeColor, a);
}
)";

// The outgoing scene fades to black while the mask (its alpha) grows from the
// centre from f_maxScale down to f_minScale.
const char* const maskTransitionFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float f_interpolator;
uniform float f_minScale;
uniform float f_maxScale;

void main()
{
    vec3 c = texture2D(KL_Texture0, v_texCoord).rgb;
    float scale = mix(f_maxScale, f_minScale, f_interpolator);
    vec2 m = vec2(0.5) + (v_texCoord - vec2(0.5)) * scale;
    m.y = 1.0 - m.y;
    float alpha = texture2D(KL_Texture1, m).a;
    gl_FragColor = vec4((1.0 - f_interpolator) * c, alpha);
}
)";

// Six samples on a circle of radius u_OutlineWidth texels around each texel.
const char* const outlineVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform vec2 u_MainTextureSize;
uniform float u_OutlineWidth;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_sample0;
varying vec2 v_sample1;
varying vec2 v_sample2;
varying vec2 v_sample3;
varying vec2 v_sample4;
varying vec2 v_sample5;

vec2 samplePoint(float i, vec2 size)
{
    float angle = 2.0 * 3.14159 * i / 6.0;
    return a_texCoord + size * vec2(cos(angle), sin(angle));
}

void main()
{
    gl_Position = KL_PMatrix * a_position;
    v_fragmentColor = clamp(a_color, 0.0, 1.0);
    v_texCoord = a_texCoord;
    vec2 size = u_OutlineWidth / u_MainTextureSize;
    v_sample0 = samplePoint(0.0, size);
    v_sample1 = samplePoint(1.0, size);
    v_sample2 = samplePoint(2.0, size);
    v_sample3 = samplePoint(3.0, size);
    v_sample4 = samplePoint(4.0, size);
    v_sample5 = samplePoint(5.0, size);
}
)";

#define KILN_OUTLINE_FRAGMENT(ALPHA_SOURCE)                                                                  \
    "#ifdef GL_ES\nprecision lowp float;\n#endif\n"                                                          \
    "varying vec4 v_fragmentColor;\n"                                                                        \
    "varying vec2 v_texCoord;\n"                                                                             \
    "varying vec2 v_sample0;\nvarying vec2 v_sample1;\nvarying vec2 v_sample2;\n"                            \
    "varying vec2 v_sample3;\nvarying vec2 v_sample4;\nvarying vec2 v_sample5;\n"                            \
    "uniform vec4 u_OutlineColor;\n"                                                                         \
    "float alphaAt(vec2 uv) { return " ALPHA_SOURCE "; }\n"                                                  \
    "void main()\n"                                                                                          \
    "{\n"                                                                                                    \
    "    float o = 0.0;\n"                                                                                   \
    "    o = o + (1.0 - o) * alphaAt(v_sample0);\n"                                                          \
    "    o = o + (1.0 - o) * alphaAt(v_sample1);\n"                                                          \
    "    o = o + (1.0 - o) * alphaAt(v_sample2);\n"                                                          \
    "    o = o + (1.0 - o) * alphaAt(v_sample3);\n"                                                          \
    "    o = o + (1.0 - o) * alphaAt(v_sample4);\n"                                                          \
    "    o = o + (1.0 - o) * alphaAt(v_sample5);\n"                                                          \
    "    vec4 outline = u_OutlineColor * o;\n"                                                               \
    "    vec4 base = vec4(texture2D(KL_Texture0, v_texCoord).rgb, alphaAt(v_texCoord)) * v_fragmentColor;\n" \
    "    gl_FragColor = base + (1.0 - base.a) * outline;\n"                                                  \
    "}\n"

const char* const outlineFrag = KILN_OUTLINE_FRAGMENT("texture2D(KL_Texture0, uv).a");
const char* const outlineEtcFrag = KILN_OUTLINE_FRAGMENT("texture2D(KL_Texture1, uv).r");

// A colour boost that pulses with period u_Period, starting at u_InitialTime.
const char* const periodicColorAdjustVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

uniform vec4 u_ColorScaling;
uniform float u_Period;
uniform float u_InitialTime;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec4 v_colorAdjust;

void main()
{
    gl_Position = KL_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    float adjust = (1.0 + cos(2.0 * 3.14159 * (KL_Time.y - u_InitialTime) / u_Period)) / 2.0;
    v_colorAdjust = vec4(1.0, 1.0, 1.0, 1.0) + vec4((u_ColorScaling * adjust).rgb, 0.0);
}
)";

const char* const periodicColorAdjustFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec4 v_colorAdjust;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, v_texCoord) * v_fragmentColor * v_colorAdjust;
}
)";

const char* const periodicColorAdjustEtcFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec4 v_colorAdjust;

void main()
{
    vec4 texel = vec4(texture2D(KL_Texture0, v_texCoord).rgb, texture2D(KL_Texture1, v_texCoord).r);
    gl_FragColor = texel * v_fragmentColor * v_colorAdjust;
}
)";

} // namespace kiln::shaders
