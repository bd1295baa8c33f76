#include "kiln/renderer/shaders/ShaderSources.h"

namespace kiln::shaders {

// Positions, colours and texture coordinates, transformed by the node's MVP matrix.
const char* const positionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The same with positions already in world space (batched triangles): projection only.
const char* const positionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KL_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
}
)";

const char* const positionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float KL_alpha_value;

void main()
{
    vec4 texel = texture2D(KL_Texture0, v_texCoord);
    if (texel.a <= KL_alpha_value)
        discard;
    gl_FragColor = texel * v_fragmentColor;
}
)";

const char* const positionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const positionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const positionColorTexAsPointsizeVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    gl_PointSize = a_texCoord.x;
    v_fragmentColor = a_color;
}
)";

const char* const positionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, v_texCoord);
}
)";

const char* const positionTextureUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

uniform vec4 u_color;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, v_texCoord) * u_color;
}
)";

const char* const positionTextureA8ColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Alpha-only textures (glyphs): the colour comes from the vertices, the alpha from both.
const char* const positionTextureA8ColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(KL_Texture0, v_texCoord).a);
}
)";

const char* const positionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* const positionUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;

void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Draw-node dots and line caps: the texture coordinates run from -1 to 1 across the
// shape, and everything outside the unit circle is cut away.
const char* const positionLengthTextureColorVert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = KL_MVPMatrix * a_position;
}
)";

const char* const positionLengthTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif

void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

const char* const labelVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const labelDistanceFieldNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).a;
    // A fixed edge width keeps the glyph edge equally soft at every scale.
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

const char* const labelDistanceFieldGlowFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KL_Texture0, v_texCoord).a;
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist);
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

const char* const uiGrayScaleFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = v_fragmentColor * texture2D(KL_Texture0, v_texCoord);
    float grey = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

const char* const labelNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(KL_Texture0, v_texCoord).a);
}
)";

// Outline glyphs carry the glyph in alpha and the outline in red; the label draws
// the shadow, the outline and the text in separate passes chosen by u_effectType.
const char* const labelOutlineFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_effectColor;
uniform vec4 u_textColor;
uniform int u_effectType;

void main()
{
    vec4 glyph = texture2D(KL_Texture0, v_texCoord);
    float fontAlpha = glyph.a;
    float outlineAlpha = glyph.r;
    if (u_effectType == 0) {
        gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * fontAlpha);
    } else if (u_effectType == 1) {
        gl_FragColor = v_fragmentColor * vec4(u_effectColor.rgb, u_effectColor.a * outlineAlpha * (1.0 - fontAlpha));
    } else {
        gl_FragColor = v_fragmentColor * vec4(u_effectColor.rgb, u_effectColor.a * outlineAlpha);
    }
}
)";

// The camera's depth brush: a full-viewport quad written at the brush depth.
const char* const cameraClearVert = R"(
uniform float depth;

attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_color;

#ifdef GL_ES
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;
#else
varying vec2 v_texCoord;
varying vec3 v_color;
#endif

void main()
{
    gl_Position = vec4(a_position.x, a_position.y, depth, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const cameraClearFrag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec2 v_texCoord;
varying mediump vec3 v_color;
#else
varying vec2 v_texCoord;
varying vec3 v_color;
#endif

void main()
{
    gl_FragColor = vec4(v_color, 1.0);
}
)";

// Textures whose alpha is kept apart from the colour. With ALPHA_IN_RGB the image
// holds the colour in its upper half and the alpha (in red) in its lower half;
// otherwise the alpha comes from the red channel of the texture on unit 1.
const char* const etcPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_texCoordRGB;
varying mediump vec2 v_texCoordAlpha;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_texCoordRGB;
varying vec2 v_texCoordAlpha;
#endif

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
#ifdef ALPHA_IN_RGB
    v_texCoordRGB = vec2(a_texCoord.x, a_texCoord.y * 0.5);
    v_texCoordAlpha = vec2(a_texCoord.x, a_texCoord.y * 0.5 + 0.5);
#else
    v_texCoordRGB = a_texCoord;
    v_texCoordAlpha = a_texCoord;
#endif
}
)";

const char* const etcPositionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_texCoordRGB;
varying mediump vec2 v_texCoordAlpha;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_texCoordRGB;
varying vec2 v_texCoordAlpha;
#endif

void main()
{
    gl_Position = KL_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
#ifdef ALPHA_IN_RGB
    v_texCoordRGB = vec2(a_texCoord.x, a_texCoord.y * 0.5);
    v_texCoordAlpha = vec2(a_texCoord.x, a_texCoord.y * 0.5 + 0.5);
#else
    v_texCoordRGB = a_texCoord;
    v_texCoordAlpha = a_texCoord;
#endif
}
)";

const char* const etcPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_texCoordRGB;
varying vec2 v_texCoordAlpha;

void main()
{
    vec4 texel;
#ifdef ALPHA_IN_RGB
    texel.rgb = texture2D(KL_Texture0, v_texCoordRGB).rgb;
    texel.a = texture2D(KL_Texture0, v_texCoordAlpha).r;
#else
    texel.rgb = texture2D(KL_Texture0, v_texCoord).rgb;
    texel.a = texture2D(KL_Texture1, v_texCoord).r;
#endif
    gl_FragColor = texel * v_fragmentColor;
}
)";

const char* const etcPositionTextureGrayFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec2 v_texCoordRGB;
varying vec2 v_texCoordAlpha;

void main()
{
    vec4 texel;
#ifdef ALPHA_IN_RGB
    texel.rgb = texture2D(KL_Texture0, v_texCoordRGB).rgb;
    texel.a = texture2D(KL_Texture0, v_texCoordAlpha).r;
#else
    texel.rgb = texture2D(KL_Texture0, v_texCoord).rgb;
    texel.a = texture2D(KL_Texture1, v_texCoord).r;
#endif
    texel *= v_fragmentColor;
    float grey = 0.2126 * texel.r + 0.7152 * texel.g + 0.0722 * texel.b;
    gl_FragColor = vec4(grey, grey, grey, texel.a);
}
)";

} // namespace kiln::shaders
