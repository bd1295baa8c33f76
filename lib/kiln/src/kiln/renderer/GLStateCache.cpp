#include "kiln/renderer/GLStateCache.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln::GL {

namespace {

// -1 never equals a real GL name or enum, so the first request always reaches GL.
GLint currentProgram = -1;
GLint boundTextures[MAX_TEXTURE_UNITS] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
GLint blendingSource = -1;
GLint blendingDest = -1;
GLint activeTextureUnit = -1;
std::uint32_t attributeFlags = 0;

} // namespace

void useProgram(GLuint program)
{
    if (static_cast<GLint>(program) == currentProgram)
        return;
    currentProgram = static_cast<GLint>(program);
    gl().useProgram(program);
}

void deleteProgram(GLuint program)
{
    if (static_cast<GLint>(program) == currentProgram)
        currentProgram = -1;
    gl().deleteProgram(program);
}

void bindTexture2D(GLuint textureId)
{
    bindTexture2DN(0, textureId);
}

void bindTexture2D(Texture2D* texture)
{
    if (!texture)
        return;
    bindTexture2DN(0, texture->getName());
    if (const GLuint alpha = texture->getAlphaTextureName())
        bindTexture2DN(1, alpha);
}

void bindTexture2DN(GLuint textureUnit, GLuint textureId)
{
    bindTextureN(textureUnit, textureId, GL_TEXTURE_2D);
}

void bindTextureN(GLuint textureUnit, GLuint textureId, GLuint textureType)
{
    if (textureUnit >= MAX_TEXTURE_UNITS)
        return;
    if (boundTextures[textureUnit] == static_cast<GLint>(textureId))
        return;
    boundTextures[textureUnit] = static_cast<GLint>(textureId);
    activeTexture(GL_TEXTURE0 + textureUnit);
    gl().bindTexture(textureType, textureId);
}

void activeTexture(GLenum texture)
{
    if (static_cast<GLint>(texture) == activeTextureUnit)
        return;
    activeTextureUnit = static_cast<GLint>(texture);
    gl().activeTexture(texture);
}

void deleteTexture(GLuint textureId)
{
    for (GLint& bound : boundTextures) {
        if (bound == static_cast<GLint>(textureId))
            bound = -1;
    }
    gl().deleteTextures(1, &textureId);
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    if (static_cast<GLint>(sfactor) == blendingSource && static_cast<GLint>(dfactor) == blendingDest)
        return;
    blendingSource = static_cast<GLint>(sfactor);
    blendingDest = static_cast<GLint>(dfactor);
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        gl().disable(GL_BLEND);
    } else {
        gl().enable(GL_BLEND);
        gl().blendFunc(sfactor, dfactor);
    }
}

void enableVertexAttribs(std::uint32_t flags)
{
    for (GLuint i = 0; i < 16; ++i) {
        const std::uint32_t bit = 1u << i;
        if ((flags & bit) == (attributeFlags & bit))
            continue;
        if (flags & bit)
            gl().enableVertexAttribArray(i);
        else
            gl().disableVertexAttribArray(i);
    }
    attributeFlags = flags;
}

void bindVAO(GLuint /*vaoId*/) { }

void invalidateStateCache()
{
    if (Director* director = Director::getInstanceIfExists())
        director->resetMatrixStack();
    currentProgram = -1;
    for (GLint& bound : boundTextures)
        bound = -1;
    blendingSource = -1;
    blendingDest = -1;
    attributeFlags = 0;
}

} // namespace kiln::GL
