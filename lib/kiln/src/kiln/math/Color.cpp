#include "kiln/math/Color.h"

namespace kiln {

namespace {
uint8_t toByte(float component)
{
    return static_cast<uint8_t>(component * 255.0f);
}
} // namespace

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4F Color4F::WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const Color4F Color4F::BLACK(0.0f, 0.0f, 0.0f, 1.0f);

Color3B::Color3B(const Color4B& color)
    : r(color.r)
    , g(color.g)
    , b(color.b)
{
}

Color3B::Color3B(const Color4F& color)
    : r(toByte(color.r))
    , g(toByte(color.g))
    , b(toByte(color.b))
{
}

bool Color3B::operator==(const Color4B& o) const
{
    return *this == Color3B(o);
}

bool Color3B::operator==(const Color4F& o) const
{
    return *this == Color3B(o);
}

Color4B::Color4B(const Color4F& color)
    : r(toByte(color.r))
    , g(toByte(color.g))
    , b(toByte(color.b))
    , a(toByte(color.a))
{
}

bool Color4B::operator==(const Color4F& o) const
{
    return *this == Color4B(o);
}

Color4F::Color4F(const Color3B& color, float alpha)
    : r(color.r / 255.0f)
    , g(color.g / 255.0f)
    , b(color.b / 255.0f)
    , a(alpha)
{
}

Color4F::Color4F(const Color4B& color)
    : r(color.r / 255.0f)
    , g(color.g / 255.0f)
    , b(color.b / 255.0f)
    , a(color.a / 255.0f)
{
}

bool Color4F::operator==(const Color4B& o) const
{
    return *this == Color4F(o);
}

} // namespace kiln
