#include "kiln/renderer/BatchCommand.h"

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

BatchCommand::BatchCommand()
{
    _type = Type::BATCH_COMMAND;
}

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
    const Mat4& modelViewTransform, uint32_t flags)
{
    RenderCommand::init(globalOrder, modelViewTransform, flags);
    Texture2D* texture = textureAtlas ? textureAtlas->getTexture() : nullptr;
    _textureID = texture ? texture->getName() : 0;
    if (texture) {
        if (const GLuint alpha = texture->getAlphaTextureName())
            _alphaTextureID = static_cast<int32_t>(alpha);
    }
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    _mv = modelViewTransform;
}

void BatchCommand::execute()
{
    if (!_shader || !_textureAtlas)
        return;
    _shader->use();
    _shader->setUniformsForBuiltins(_mv);
    GL::bindTexture2D(_textureID);
    if (_alphaTextureID != -1)
        GL::bindTexture2DN(1, static_cast<GLuint>(_alphaTextureID));
    GL::blendFunc(_blendType.src, _blendType.dst);
    _textureAtlas->drawQuads();
}

} // namespace kiln
