#pragma once

#include "kiln/math/BlendFunc.h"

namespace kiln {

// A node whose drawing blends with what lies under it by a pair of GL blend factors.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

} // namespace kiln
