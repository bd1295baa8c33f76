#pragma once

#include "kiln/2d/Node.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"

#include <memory>

namespace kiln {

class StencilStateManager;

// Shows its children only where its stencil node has drawn. The stencil (any node: a
// draw node, a sprite) is not a child: it has no parent, follows this node's enter, exit
// and camera mask but not its cleanup, and is drawn into one stencil bit before the
// children, which are then drawn with the stencil test on that bit and the bits of every
// enclosing clipping node. With an alpha threshold below 1, textured stencils mark only
// their pixels with alpha above it; inverted, the children show outside the stencil.
// A clipping node without children issues nothing. Main thread only.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    bool init() override;
    virtual bool hasContent() const;
    virtual bool initWithStencil(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const;
    void setAlphaThreshold(float alphaThreshold);
    bool isInverted() const;
    void setInverted(bool inverted);

protected:
    ClippingNode();

    Node* _stencil = nullptr;
    GLProgram* _stencilProgramAtSet = nullptr;
    std::unique_ptr<StencilStateManager> _stencilStateManager;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmd;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmd;
};

} // namespace kiln
