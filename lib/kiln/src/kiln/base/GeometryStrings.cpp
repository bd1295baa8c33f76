#include "kiln/base/GeometryStrings.h"

#include "kiln/base/Utils.h"

namespace kiln {

namespace {

// The two numbers of "{a,b}": the text between the first "{" and the first "}" must
// hold no further brace and split at "," into exactly two non-empty parts.
bool parsePair(const std::string& text, float* a, float* b)
{
    const size_t open = text.find('{');
    const size_t close = text.find('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.find_first_of("{}") != std::string::npos)
        return false;
    const size_t comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos)
        return false;
    const std::string first = inner.substr(0, comma);
    const std::string second = inner.substr(comma + 1);
    if (first.empty() || second.empty())
        return false;
    *a = static_cast<float>(utils::atof(first.c_str()));
    *b = static_cast<float>(utils::atof(second.c_str()));
    return true;
}

} // namespace

Vec2 PointFromString(const std::string& text)
{
    float x = 0;
    float y = 0;
    if (!parsePair(text, &x, &y))
        return Vec2::ZERO;
    return Vec2(x, y);
}

Size SizeFromString(const std::string& text)
{
    float w = 0;
    float h = 0;
    if (!parsePair(text, &w, &h))
        return Size::ZERO;
    return Size(w, h);
}

Rect RectFromString(const std::string& text)
{
    const size_t open = text.find('{');
    if (open == std::string::npos)
        return Rect::ZERO;
    // The closing brace of "{{x,y},{w,h}}" is the third one; with fewer, the last found.
    size_t close = std::string::npos;
    size_t from = open;
    for (int found = 0; found < 3; ++found) {
        const size_t next = text.find('}', from);
        if (next == std::string::npos)
            break;
        close = next;
        from = next + 1;
    }
    if (close == std::string::npos)
        return Rect::ZERO;
    const std::string inner = text.substr(open + 1, close - open - 1);
    const size_t pointEnd = inner.find('}');
    if (pointEnd == std::string::npos)
        return Rect::ZERO;
    const size_t comma = inner.find(',', pointEnd);
    if (comma == std::string::npos)
        return Rect::ZERO;
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    if (!parsePair(inner.substr(0, comma), &x, &y) || !parsePair(inner.substr(comma + 1), &w, &h))
        return Rect::ZERO;
    return Rect(x, y, w, h);
}

} // namespace kiln
