#include "ostrel/view/NodePlacement.h"

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/extensions/KLTouchableNodeWithDelay.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>

namespace ostrel {

using kiln::Node;

void scaleNodeToParent(Node* node, Node* parent, int mode)
{
    if (node == nullptr || parent == nullptr)
        return;
    const kiln::Size own = node->getContentSize();
    const kiln::Size outer = parent->getContentSize();
    if (own.width <= 0 || own.height <= 0)
        return;
    const float rx = outer.width / own.width;
    const float ry = outer.height / own.height;
    switch (mode) {
    case SCALE_FIT:
        node->setScale(std::min(rx, ry));
        break;
    case SCALE_FILL:
        node->setScale(std::max(rx, ry));
        break;
    case SCALE_STRETCH:
        node->setScaleX(rx);
        node->setScaleY(ry);
        break;
    case SCALE_HEIGHT:
        node->setScale(ry);
        break;
    case SCALE_WIDTH:
        node->setScale(rx);
        break;
    default:
        break;
    }
}

void addChildAtRelativePosition(Node* node, Node* parent, const kiln::Vec2& relative)
{
    if (node == nullptr || parent == nullptr)
        return;
    const kiln::Size outer = parent->getContentSize();
    node->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    node->setPosition(kiln::Vec2(outer.width * relative.x, outer.height * relative.y));
    parent->addChild(node);
}

void addChildScaledToFit(Node* node, Node* parent, int mode)
{
    scaleNodeToParent(node, parent, mode);
    addChildAtRelativePosition(node, parent, kiln::Vec2(0.5f, 0.5f));
}

void setColorRecursively(Node* node, const kiln::Color3B& color)
{
    if (node == nullptr)
        return;
    node->setColor(color);
    for (Node* child : node->getChildren())
        setColorRecursively(child, color);
}

std::string getDefaultProgramName(kiln::Texture2D* texture)
{
    if (texture != nullptr && texture->getAlphaTexture() != nullptr)
        return kiln::GLProgram::SHADER_NAME_ETC1AS_POSITION_TEXTURE_COLOR_NO_MVP;
    return kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
}

void clearGrayScale(Node* node)
{
    auto* textured = dynamic_cast<kiln::TextureProtocol*>(node);
    if (textured == nullptr)
        return;
    kiln::Texture2D* texture = textured->getTexture();
    if (texture == nullptr)
        return;
    kiln::GLProgramState* state = kiln::GLProgramState::getOrCreateWithGLProgramName(
        kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture);
    if (state != nullptr)
        node->setGLProgramState(state);
}

void clearGrayScaleRecursively(Node* node)
{
    if (node == nullptr)
        return;
    clearGrayScale(node);
    for (Node* child : node->getChildren())
        clearGrayScaleRecursively(child);
}

kiln::Vec2 convertPointBetweenNodes(Node* from, Node* to, const kiln::Vec2& point)
{
    const kiln::Vec2 world = from != nullptr ? from->convertToWorldSpace(point) : point;
    return to != nullptr ? to->convertToNodeSpace(world) : world;
}

kiln::extension::KLTouchableNodeWithDelay* addTouchArea(
    Node* node, std::function<void()> onPress, std::function<void()> onRelease)
{
    if (node == nullptr)
        return nullptr;
    auto* area = kiln::extension::KLTouchableNodeWithDelay::create();
    area->setDelay(0.0f);
    area->setContentSize(node->getContentSize());
    area->setOnPress(std::move(onPress));
    if (onRelease)
        area->setOnRelease(std::move(onRelease));
    area->setLocalZOrder(-1);
    node->addChild(area);
    return area;
}

} // namespace ostrel
