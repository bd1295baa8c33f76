#pragma once

#include "kiln/2d/BlendProtocol.h"

namespace kiln {

class Texture2D;

// A node that draws from one texture, which callers may swap.
class TextureProtocol : public BlendProtocol {
public:
    ~TextureProtocol() override = default;
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

} // namespace kiln
