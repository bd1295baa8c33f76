#include "ostrel/view/GrayScaleShader.h"

#include "kiln/2d/Node.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"

namespace ostrel {

void applyGrayScaleShader(kiln::Node* node)
{
    if (node == nullptr)
        return;
    kiln::GLProgramCache* cache = kiln::GLProgramCache::getInstance();
    if (cache == nullptr)
        return;
    if (cache->getGLProgram("CVShaderGrayScale") == nullptr)
        kiln::registerFrameworkPrograms();

    kiln::GLProgram* current = node->getGLProgram();
    const bool separateAlpha = current != nullptr
        && (current == cache->getGLProgram(kiln::GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP)
            || current == cache->getGLProgram(kiln::GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR));
    kiln::GLProgram* program
        = cache->getGLProgram(separateAlpha ? "CVShaderGrayScaleETC1" : "CVShaderGrayScale");
    if (program == nullptr)
        return;
    if (kiln::GLProgramState* state = kiln::GLProgramState::getOrCreateWithGLProgram(program))
        node->setGLProgramState(state);
}

} // namespace ostrel
