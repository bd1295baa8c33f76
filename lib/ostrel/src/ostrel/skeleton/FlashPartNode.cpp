#include "ostrel/skeleton/FlashPartNode.h"

#include "kiln/math/Mat4.h"

namespace ostrel::skeleton {

FlashPartNode* FlashPartNode::create()
{
    auto* node = new FlashPartNode();
    node->setIgnoreAnchorPointForPosition(true);
    node->setNodeToParentTransform(kiln::Mat4::IDENTITY);
    node->autorelease();
    return node;
}

void FlashPartNode::setAffine(const float (&m)[6])
{
    for (int i = 0; i < 6; ++i)
        _affine[i] = m[i];
    kiln::Mat4 transform = kiln::Mat4::IDENTITY;
    transform.m[0] = m[0];
    transform.m[1] = m[1];
    transform.m[4] = m[2];
    transform.m[5] = m[3];
    transform.m[12] = m[4];
    transform.m[13] = m[5];
    setNodeToParentTransform(transform);
}

} // namespace ostrel::skeleton
