#pragma once

// GLSL 1.10 source texts of the engine's built-in programs and of the framework's
// effect programs. Every text is compiled after the engine's prefix of built-in
// uniform declarations (KL_PMatrix, KL_MVPMatrix, KL_Texture0, ...), so the sources
// use those uniforms without declaring them. Precision qualifiers only appear inside
// "#ifdef GL_ES" blocks.
namespace kiln::shaders {

// Two-dimensional programs.
extern const char* const positionTextureColorVert;
extern const char* const positionTextureColorNoMvpVert;
extern const char* const positionTextureColorFrag;
extern const char* const positionTextureColorAlphaTestFrag;
extern const char* const positionColorVert;
extern const char* const positionColorFrag;
extern const char* const positionColorTexAsPointsizeVert;
extern const char* const positionTextureVert;
extern const char* const positionTextureFrag;
extern const char* const positionTextureUColorFrag;
extern const char* const positionTextureA8ColorVert;
extern const char* const positionTextureA8ColorFrag;
extern const char* const positionUColorVert;
extern const char* const positionUColorFrag;
extern const char* const positionLengthTextureColorVert;
extern const char* const positionLengthTextureColorFrag;
extern const char* const labelVert;
extern const char* const labelDistanceFieldNormalFrag;
extern const char* const labelDistanceFieldGlowFrag;
extern const char* const uiGrayScaleFrag;
extern const char* const labelNormalFrag;
extern const char* const labelOutlineFrag;
extern const char* const cameraClearVert;
extern const char* const cameraClearFrag;
extern const char* const etcPositionTextureColorVert;
extern const char* const etcPositionTextureColorNoMvpVert;
extern const char* const etcPositionTextureColorFrag;
extern const char* const etcPositionTextureGrayFrag;

// Three-dimensional programs.
extern const char* const position3DVert;
extern const char* const colorFrag3D;
extern const char* const textureFrag3D;
extern const char* const skinPositionTexture3DVert;
extern const char* const positionNormalTexture3DVert;
extern const char* const colorNormalFrag3D;
extern const char* const colorNormalTextureFrag3D;
extern const char* const skinPositionNormalTexture3DVert;
extern const char* const particle3DVert;
extern const char* const particleColor3DFrag;
extern const char* const particleTexture3DFrag;
extern const char* const skybox3DVert;
extern const char* const skybox3DFrag;
extern const char* const terrain3DVert;
extern const char* const terrain3DFrag;

// Framework effect programs.
extern const char* const grayScaleFrag;
extern const char* const grayScaleEtcFrag;
extern const char* const distanceFieldVert;
extern const char* const distanceFieldFrag;
extern const char* const distanceFieldOutlineVert;
extern const char* const distanceFieldFontFrag;
extern const char* const distanceFieldFontStrokeVert;
extern const char* const distanceFieldFontStrokeFrag;
extern const char* const maskTransitionFrag;
extern const char* const outlineVert;
extern const char* const outlineFrag;
extern const char* const outlineEtcFrag;
extern const char* const periodicColorAdjustVert;
extern const char* const periodicColorAdjustFrag;
extern const char* const periodicColorAdjustEtcFrag;

} // namespace kiln::shaders
