#include "ostrel/isomap/GrayScale.h"

#include "ostrel/application/KilnBridge.h"

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"

namespace ostrel {

void setGrayScale(kiln::Node* node)
{
    auto* textured = dynamic_cast<kiln::TextureProtocol*>(node);
    if (textured == nullptr)
        return;
    kiln::Texture2D* texture = textured->getTexture();
    if (texture == nullptr)
        return;
    kiln::GLProgram* program
        = kiln::GLProgramCache::getInstance()->getGLProgram(getGrayScaleShaderName(texture));
    if (program == nullptr)
        return;
    if (kiln::GLProgramState* state = kiln::GLProgramState::create(program))
        node->setGLProgramState(state);
}

void setGrayScaleRecursively(kiln::Node* node)
{
    if (node == nullptr)
        return;
    setGrayScale(node);
    for (kiln::Node* child : node->getChildren())
        setGrayScaleRecursively(child);
}

} // namespace ostrel
