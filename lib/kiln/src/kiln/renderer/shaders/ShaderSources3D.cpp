#include "kiln/renderer/shaders/ShaderSources.h"

// The 3D programs stay registered for meshes, particles, sky boxes and terrain. The lit
// ones are compiled with MAX_DIRECTIONAL_LIGHT_NUM, MAX_POINT_LIGHT_NUM and
// MAX_SPOT_LIGHT_NUM defined (any of them may be 0) and, for normal mapping,
// USE_NORMAL_MAPPING.

namespace kiln::shaders {

namespace {

#define KILN_LIGHT_UNIFORMS                                                                                  \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                                  \
    "uniform vec3 u_DirLightSourceColor[MAX_DIRECTIONAL_LIGHT_NUM];\n"                                       \
    "uniform vec3 u_DirLightSourceDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                                   \
    "#endif\n"                                                                                               \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                        \
    "uniform vec3 u_PointLightSourceColor[MAX_POINT_LIGHT_NUM];\n"                                           \
    "uniform vec3 u_PointLightSourcePosition[MAX_POINT_LIGHT_NUM];\n"                                        \
    "uniform float u_PointLightSourceRangeInverse[MAX_POINT_LIGHT_NUM];\n"                                   \
    "#endif\n"                                                                                               \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                         \
    "uniform vec3 u_SpotLightSourceColor[MAX_SPOT_LIGHT_NUM];\n"                                             \
    "uniform vec3 u_SpotLightSourcePosition[MAX_SPOT_LIGHT_NUM];\n"                                          \
    "uniform vec3 u_SpotLightSourceDirection[MAX_SPOT_LIGHT_NUM];\n"                                         \
    "uniform float u_SpotLightSourceInnerAngleCos[MAX_SPOT_LIGHT_NUM];\n"                                    \
    "uniform float u_SpotLightSourceOuterAngleCos[MAX_SPOT_LIGHT_NUM];\n"                                    \
    "uniform float u_SpotLightSourceRangeInverse[MAX_SPOT_LIGHT_NUM];\n"                                     \
    "#endif\n"                                                                                               \
    "uniform vec3 u_AmbientLightSourceColor;\n"

// Varyings shared by the lit vertex and fragment shaders: the eye-space normal (or,
// with normal mapping, the tangent frame) and the vectors from the vertex to the
// point and spot lights.
#define KILN_LIGHT_VARYINGS                                                                                  \
    "varying vec2 TextureCoordOut;\n"                                                                        \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                        \
    "varying vec3 v_vertexToPointLightDirection[MAX_POINT_LIGHT_NUM];\n"                                     \
    "#endif\n"                                                                                               \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                         \
    "varying vec3 v_vertexToSpotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                                       \
    "varying vec3 v_spotLightDirection[MAX_SPOT_LIGHT_NUM];\n"                                               \
    "#endif\n"                                                                                               \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                            \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                                  \
    "varying vec3 v_dirLightDirection[MAX_DIRECTIONAL_LIGHT_NUM];\n"                                         \
    "#endif\n"                                                                                               \
    "#else\n"                                                                                                \
    "varying vec3 v_normal;\n"                                                                               \
    "#endif\n"

// Vertex part of the lighting: the light vectors in eye space, or in tangent space
// when the normal comes from a normal map. Expects `ePosition` (eye-space position)
// and, with normal mapping, `tangent`, `binormal` and `normal` in eye space.
#define KILN_LIGHT_VERTEX_FUNCTION                                                                           \
    "void computeLightVectors(vec4 ePosition, vec3 tangent, vec3 binormal, vec3 normal)\n"                   \
    "{\n"                                                                                                    \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                            \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                                  \
    "    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {\n"                                            \
    "        vec3 d = u_DirLightSourceDirection[i];\n"                                                       \
    "        v_dirLightDirection[i] = vec3(dot(tangent, d), dot(binormal, d), dot(normal, d));\n"            \
    "    }\n"                                                                                                \
    "#endif\n"                                                                                               \
    "#else\n"                                                                                                \
    "    v_normal = normal;\n"                                                                               \
    "#endif\n"                                                                                               \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                        \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {\n"                                                  \
    "        vec3 d = u_PointLightSourcePosition[i] - ePosition.xyz;\n"                                      \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                            \
    "        d = vec3(dot(tangent, d), dot(binormal, d), dot(normal, d));\n"                                 \
    "#endif\n"                                                                                               \
    "        v_vertexToPointLightDirection[i] = d;\n"                                                        \
    "    }\n"                                                                                                \
    "#endif\n"                                                                                               \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                         \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {\n"                                                   \
    "        vec3 d = u_SpotLightSourcePosition[i] - ePosition.xyz;\n"                                       \
    "        vec3 s = u_SpotLightSourceDirection[i];\n"                                                      \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                            \
    "        d = vec3(dot(tangent, d), dot(binormal, d), dot(normal, d));\n"                                 \
    "        s = vec3(dot(tangent, s), dot(binormal, s), dot(normal, s));\n"                                 \
    "#endif\n"                                                                                               \
    "        v_vertexToSpotLightDirection[i] = d;\n"                                                         \
    "        v_spotLightDirection[i] = s;\n"                                                                 \
    "    }\n"                                                                                                \
    "#endif\n"                                                                                               \
    "}\n"

// Fragment part: sums ambient, directional, point and spot contributions (Lambert).
#define KILN_LIGHT_FRAGMENT_FUNCTION                                                                         \
    "vec3 lambert(vec3 normal, vec3 toLight, vec3 color, float attenuation)\n"                               \
    "{\n"                                                                                                    \
    "    return color * max(dot(normal, toLight), 0.0) * attenuation;\n"                                     \
    "}\n"                                                                                                    \
    "vec3 computeLighting(vec3 normal)\n"                                                                    \
    "{\n"                                                                                                    \
    "    vec3 light = u_AmbientLightSourceColor;\n"                                                          \
    "#if (MAX_DIRECTIONAL_LIGHT_NUM > 0)\n"                                                                  \
    "    for (int i = 0; i < MAX_DIRECTIONAL_LIGHT_NUM; ++i) {\n"                                            \
    "#ifdef USE_NORMAL_MAPPING\n"                                                                            \
    "        vec3 d = v_dirLightDirection[i];\n"                                                             \
    "#else\n"                                                                                                \
    "        vec3 d = u_DirLightSourceDirection[i];\n"                                                       \
    "#endif\n"                                                                                               \
    "        light += lambert(normal, normalize(-d), u_DirLightSourceColor[i], 1.0);\n"                      \
    "    }\n"                                                                                                \
    "#endif\n"                                                                                               \
    "#if (MAX_POINT_LIGHT_NUM > 0)\n"                                                                        \
    "    for (int i = 0; i < MAX_POINT_LIGHT_NUM; ++i) {\n"                                                  \
    "        vec3 d = v_vertexToPointLightDirection[i] * u_PointLightSourceRangeInverse[i];\n"               \
    "        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);\n"                                        \
    "        light += lambert(normal, normalize(v_vertexToPointLightDirection[i]),\n"                        \
    "                         u_PointLightSourceColor[i], attenuation);\n"                                   \
    "    }\n"                                                                                                \
    "#endif\n"                                                                                               \
    "#if (MAX_SPOT_LIGHT_NUM > 0)\n"                                                                         \
    "    for (int i = 0; i < MAX_SPOT_LIGHT_NUM; ++i) {\n"                                                   \
    "        vec3 d = v_vertexToSpotLightDirection[i] * u_SpotLightSourceRangeInverse[i];\n"                 \
    "        float attenuation = clamp(1.0 - dot(d, d), 0.0, 1.0);\n"                                        \
    "        vec3 toLight = normalize(v_vertexToSpotLightDirection[i]);\n"                                   \
    "        float spotCos = dot(toLight, -normalize(v_spotLightDirection[i]));\n"                           \
    "        float inner = u_SpotLightSourceInnerAngleCos[i];\n"                                             \
    "        float outer = u_SpotLightSourceOuterAngleCos[i];\n"                                             \
    "        attenuation *= smoothstep(outer, inner, spotCos);\n"                                            \
    "        light += lambert(normal, toLight, u_SpotLightSourceColor[i], attenuation);\n"                   \
    "    }\n"                                                                                                \
    "#endif\n"                                                                                               \
    "    return light;\n"                                                                                    \
    "}\n"

#define KILN_SKINNING                                                                                        \
    "attribute vec4 a_blendWeight;\n"                                                                        \
    "attribute vec4 a_blendIndex;\n"                                                                         \
    "const int SKINNING_JOINT_COUNT = 60;\n"                                                                 \
    "uniform vec4 u_matrixPalette[SKINNING_JOINT_COUNT * 3];\n"                                              \
    "void addJoint(float index, float weight, inout vec4 r0, inout vec4 r1, inout vec4 r2)\n"                \
    "{\n"                                                                                                    \
    "    int row = int(index) * 3;\n"                                                                        \
    "    r0 += u_matrixPalette[row] * weight;\n"                                                             \
    "    r1 += u_matrixPalette[row + 1] * weight;\n"                                                         \
    "    r2 += u_matrixPalette[row + 2] * weight;\n"                                                         \
    "}\n"                                                                                                    \
    "void skinRows(out vec4 r0, out vec4 r1, out vec4 r2)\n"                                                 \
    "{\n"                                                                                                    \
    "    r0 = vec4(0.0); r1 = vec4(0.0); r2 = vec4(0.0);\n"                                                  \
    "    addJoint(a_blendIndex.x, a_blendWeight.x, r0, r1, r2);\n"                                           \
    "    if (a_blendWeight.y > 0.0) addJoint(a_blendIndex.y, a_blendWeight.y, r0, r1, r2);\n"                \
    "    if (a_blendWeight.z > 0.0) addJoint(a_blendIndex.z, a_blendWeight.z, r0, r1, r2);\n"                \
    "    if (a_blendWeight.w > 0.0) addJoint(a_blendIndex.w, a_blendWeight.w, r0, r1, r2);\n"                \
    "}\n"                                                                                                    \
    "vec4 skinPosition(vec4 p, vec4 r0, vec4 r1, vec4 r2)\n"                                                 \
    "{\n"                                                                                                    \
    "    return vec4(dot(p, r0), dot(p, r1), dot(p, r2), 1.0);\n"                                            \
    "}\n"                                                                                                    \
    "vec3 skinDirection(vec3 v, vec4 r0, vec4 r1, vec4 r2)\n"                                                \
    "{\n"                                                                                                    \
    "    return vec3(dot(v, r0.xyz), dot(v, r1.xyz), dot(v, r2.xyz));\n"                                     \
    "}\n"

} // namespace

const char* const position3DVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

void main()
{
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = KL_MVPMatrix * a_position;
}
)";

const char* const colorFrag3D = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform vec4 u_color;

void main()
{
    gl_FragColor = u_color;
}
)";

const char* const textureFrag3D = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform vec4 u_color;
varying vec2 TextureCoordOut;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, TextureCoordOut) * u_color;
}
)";

const char* const skinPositionTexture3DVert = KILN_SKINNING R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;

void main()
{
    vec4 r0, r1, r2;
    skinRows(r0, r1, r2);
    gl_Position = KL_MVPMatrix * skinPosition(vec4(a_position, 1.0), r0, r1, r2);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
}
)";

const char* const positionNormalTexture3DVert
    = KILN_LIGHT_UNIFORMS KILN_LIGHT_VARYINGS KILN_LIGHT_VERTEX_FUNCTION R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif

void main()
{
    vec4 ePosition = KL_MVMatrix * a_position;
    vec3 normal = normalize(KL_NormalMatrix * a_normal);
#ifdef USE_NORMAL_MAPPING
    vec3 tangent = normalize(KL_NormalMatrix * a_tangent);
    vec3 binormal = normalize(KL_NormalMatrix * a_binormal);
#else
    vec3 tangent = vec3(0.0);
    vec3 binormal = vec3(0.0);
#endif
    computeLightVectors(ePosition, tangent, binormal, normal);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = KL_PMatrix * ePosition;
}
)";

const char* const skinPositionNormalTexture3DVert
    = KILN_SKINNING KILN_LIGHT_UNIFORMS KILN_LIGHT_VARYINGS KILN_LIGHT_VERTEX_FUNCTION R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
#ifdef USE_NORMAL_MAPPING
attribute vec3 a_tangent;
attribute vec3 a_binormal;
#endif

void main()
{
    vec4 r0, r1, r2;
    skinRows(r0, r1, r2);
    vec4 ePosition = KL_MVMatrix * skinPosition(vec4(a_position, 1.0), r0, r1, r2);
    vec3 normal = normalize(KL_NormalMatrix * skinDirection(a_normal, r0, r1, r2));
#ifdef USE_NORMAL_MAPPING
    vec3 tangent = normalize(KL_NormalMatrix * skinDirection(a_tangent, r0, r1, r2));
    vec3 binormal = normalize(KL_NormalMatrix * skinDirection(a_binormal, r0, r1, r2));
#else
    vec3 tangent = vec3(0.0);
    vec3 binormal = vec3(0.0);
#endif
    computeLightVectors(ePosition, tangent, binormal, normal);
    TextureCoordOut = vec2(a_texCoord.x, 1.0 - a_texCoord.y);
    gl_Position = KL_PMatrix * ePosition;
}
)";

// Lit, untextured: the constant colour times the light.
const char* const colorNormalFrag3D
    = "#ifdef GL_ES\nprecision mediump float;\n#endif\n" KILN_LIGHT_UNIFORMS KILN_LIGHT_VARYINGS
        KILN_LIGHT_FRAGMENT_FUNCTION R"(
uniform vec4 u_color;
#ifdef USE_NORMAL_MAPPING
uniform sampler2D u_normalTex;
#endif

void main()
{
#ifdef USE_NORMAL_MAPPING
    vec3 normal = normalize(2.0 * texture2D(u_normalTex, TextureCoordOut).xyz - 1.0);
#else
    vec3 normal = normalize(v_normal);
#endif
    gl_FragColor = u_color * vec4(computeLighting(normal), 1.0);
}
)";

// Lit and textured, optionally normal-mapped.
const char* const colorNormalTextureFrag3D
    = "#ifdef GL_ES\nprecision mediump float;\n#endif\n" KILN_LIGHT_UNIFORMS KILN_LIGHT_VARYINGS
        KILN_LIGHT_FRAGMENT_FUNCTION R"(
uniform vec4 u_color;
#ifdef USE_NORMAL_MAPPING
uniform sampler2D u_normalTex;
#endif

void main()
{
#ifdef USE_NORMAL_MAPPING
    vec3 normal = normalize(2.0 * texture2D(u_normalTex, TextureCoordOut).xyz - 1.0);
#else
    vec3 normal = normalize(v_normal);
#endif
    gl_FragColor = texture2D(KL_Texture0, TextureCoordOut) * u_color * vec4(computeLighting(normal), 1.0);
}
)";

const char* const particle3DVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying vec2 TextureCoordOut;
varying vec4 ColorOut;

void main()
{
    ColorOut = a_color;
    TextureCoordOut = a_texCoord;
    TextureCoordOut.y = 1.0 - TextureCoordOut.y;
    gl_Position = KL_PMatrix * a_position;
}
)";

const char* const particleColor3DFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = ColorOut * u_color;
}
)";

const char* const particleTexture3DFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 TextureCoordOut;
varying vec4 ColorOut;
uniform vec4 u_color;

void main()
{
    gl_FragColor = texture2D(KL_Texture0, TextureCoordOut) * ColorOut * u_color;
}
)";

// The sky box is drawn on the far plane; its cube-map direction is the screen
// position turned by the camera's rotation.
const char* const skybox3DVert = R"(
uniform mat4 u_cameraRot;
attribute vec3 a_position;
varying vec3 v_reflect;

void main()
{
    vec4 direction = u_cameraRot * vec4(a_position, 1.0);
    v_reflect = direction.xyz;
    gl_Position = vec4(a_position.xy, 1.0, 1.0);
}
)";

const char* const skybox3DFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform samplerCube u_Env;
uniform vec4 u_color;
varying vec3 v_reflect;

void main()
{
    gl_FragColor = textureCube(u_Env, v_reflect) * u_color;
}
)";

const char* const terrain3DVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_normal;
varying vec2 v_texCoord;
varying vec3 v_normal;

void main()
{
    gl_Position = KL_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
    v_normal = a_normal;
}
)";

// Up to four detail textures blended by the channels of an alpha map, lit by one
// directional light and optionally darkened by a light map.
const char* const terrain3DFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform vec3 u_color;
varying vec2 v_texCoord;
varying vec3 v_normal;
uniform int u_has_alpha;
uniform int u_has_light_map;
uniform sampler2D u_alphaMap;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform sampler2D u_texture2;
uniform sampler2D u_texture3;
uniform sampler2D u_lightMap;
uniform float u_detailSize[4];
uniform vec3 u_lightDir;

void main()
{
    vec4 lightColor;
    if (u_has_light_map <= 0) {
        lightColor = vec4(1.0);
    } else {
        lightColor = texture2D(u_lightMap, v_texCoord);
    }
    float lightFactor = dot(-u_lightDir, v_normal);
    if (u_has_alpha <= 0) {
        gl_FragColor = texture2D(u_texture0, v_texCoord) * lightColor * lightFactor;
    } else {
        vec4 blend = texture2D(u_alphaMap, v_texCoord);
        vec4 color = vec4(0.0);
        color = texture2D(u_texture0, v_texCoord * u_detailSize[0]) * blend.r
            + texture2D(u_texture1, v_texCoord * u_detailSize[1]) * blend.g
            + texture2D(u_texture2, v_texCoord * u_detailSize[2]) * blend.b
            + texture2D(u_texture3, v_texCoord * u_detailSize[3]) * blend.a;
        gl_FragColor = vec4(color.rgb * lightColor.rgb * lightFactor * u_color, 1.0);
    }
}
)";

} // namespace kiln::shaders
