#pragma once

#include "kiln/2d/Node.h"

namespace ostrel::skeleton {

// The node a Flash skeleton places at a container of its animation, so that game code
// can attach nodes there. Its node-to-parent transform is written by the skeleton each
// frame. Main thread only.
class FlashPartNode : public kiln::Node {
public:
    static FlashPartNode* create();
    // (a, b, c, d, tx, ty) affine transform relative to the skeleton.
    void setAffine(const float (&m)[6]);
    const float* getAffine() const { return _affine; }

private:
    float _affine[6] = { 1.f, 0.f, 0.f, 1.f, 0.f, 0.f };
};

} // namespace ostrel::skeleton
