#pragma once

#include "kiln/2d/Node.h"

#include <cstdint>

namespace kiln {

// A node with a second, private list of children: the parts a composite node builds for
// itself (backgrounds, labels, frames) that its users must not find, remove or reorder
// through the ordinary child operations. Protected children are visited, entered, exited,
// cleaned up and coloured with the ordinary ones; they draw over the node's own content and
// under its ordinary children of z-order 0 or more. Protected z-orders are integers.
// Main thread only.
class ProtectedNode : public Node {
public:
    static ProtectedNode* create();

    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual void addProtectedChild(Node* child, int localZOrder);
    // Uses the child's own z-order (truncated) and tag.
    virtual void addProtectedChild(Node* child);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();

    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void cleanup() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    ProtectedNode() = default;

    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;

private:
    void detachProtectedChild(Node* child, bool cleanup);
};

} // namespace kiln
