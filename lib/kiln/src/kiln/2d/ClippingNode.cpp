#include "kiln/2d/ClippingNode.h"

#include "kiln/2d/StencilStateManager.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

ClippingNode::ClippingNode()
    : _stencilStateManager(std::make_unique<StencilStateManager>())
{
}

ClippingNode::~ClippingNode()
{
    if (_stencil) {
        _stencil->stopAllActions();
        _stencil->release();
    }
}

ClippingNode* ClippingNode::create()
{
    return createAutoreleased(new ClippingNode(), [](ClippingNode* node) { return node->init(); });
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    return createAutoreleased(
        new ClippingNode(), [stencil](ClippingNode* node) { return node->initWithStencil(stencil); });
}

bool ClippingNode::init()
{
    return initWithStencil(nullptr);
}

bool ClippingNode::initWithStencil(Node* stencil)
{
    setStencil(stencil);
    return true;
}

bool ClippingNode::hasContent() const
{
    return !_children.empty();
}

void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil == stencil)
        return;
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    if (stencil)
        stencil->retain();
    if (_stencil)
        _stencil->release();
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        if (_isTransitionFinished)
            _stencil->onEnterTransitionDidFinish();
    }
    if (_stencil)
        _stencilProgramAtSet = _stencil->getGLProgram();
}

float ClippingNode::getAlphaThreshold() const
{
    return _stencilStateManager->getAlphaThreshold();
}

void ClippingNode::setAlphaThreshold(float alphaThreshold)
{
    _stencilStateManager->setAlphaThreshold(alphaThreshold);
}

bool ClippingNode::isInverted() const
{
    return _stencilStateManager->isInverted();
}

void ClippingNode::setInverted(bool inverted)
{
    _stencilStateManager->setInverted(inverted);
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil)
        _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil)
        _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (_stencil)
        _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil)
        _stencil->onExit();
    Node::onExit();
}

void ClippingNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (_stencil)
        _stencil->setCameraMask(mask, applyChildren);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible || !hasContent())
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    StencilStateManager* manager = _stencilStateManager.get();
    _beforeVisitCmd.init(_globalZOrder);
    _beforeVisitCmd.func = [manager] { manager->onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmd);

    if (_stencil)
        _stencil->visit(renderer, _modelViewTransform, flags);

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [manager] { manager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (visibleByCamera)
        draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, flags);

    _afterVisitCmd.init(_globalZOrder);
    _afterVisitCmd.func = [manager] { manager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmd);
    renderer->popGroup();
}

} // namespace kiln
