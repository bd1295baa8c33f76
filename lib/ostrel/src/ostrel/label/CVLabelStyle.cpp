#include "ostrel/label/CVLabelStyle.h"

#include <map>
#include <utility>

namespace ostrel {

namespace {

std::map<std::string, CVLabelStyle>& styles()
{
    static std::map<std::string, CVLabelStyle> registered;
    return registered;
}

} // namespace

void CVLabelStyles::registerLabelStyle(const std::string& name, const CVLabelStyle& style)
{
    styles()[name] = style;
}

bool CVLabelStyles::hasLabelStyle(const std::string& name)
{
    return styles().count(name) != 0;
}

const CVLabelStyle& CVLabelStyles::getLabelStyle(const std::string& name)
{
    static const CVLabelStyle fallback;
    auto it = styles().find(name);
    return it == styles().end() ? fallback : it->second;
}

void CVLabelStyles::clearLabelStyles()
{
    styles().clear();
}

CVLabelTextStyle CVLabelStyles::resolveStrokeWidths(const CVLabelTextStyle& style)
{
    CVLabelTextStyle resolved = style;
    if (resolved.smallStroke.visible && resolved.smallStroke.width == 0)
        resolved.smallStroke.width = 1;
    if (resolved.largeStroke.visible && resolved.largeStroke.width == 0)
        resolved.largeStroke.width = 2;
    const bool both = resolved.smallStroke.visible && resolved.largeStroke.visible;
    const bool onlyLarge = !resolved.smallStroke.visible && resolved.largeStroke.visible;
    if ((both && resolved.smallStroke.width > resolved.largeStroke.width) || onlyLarge)
        std::swap(resolved.smallStroke, resolved.largeStroke);
    return resolved;
}

kiln::Color4B CVLabelStyles::grey(const kiln::Color4B& colour)
{
    const auto g = static_cast<uint8_t>(0.299 * colour.r + 0.587 * colour.g + 0.114 * colour.b);
    return kiln::Color4B(g, g, g, colour.a);
}

} // namespace ostrel
