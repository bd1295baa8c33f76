#include "ostrel/editor/EditorProperty.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ostrel {

EditorProperty::EditorProperty(std::string name, std::int32_t type, Getter getter, Setter setter)
    : _name(std::move(name))
    , _type(type)
    , _getter(std::move(getter))
    , _setter(std::move(setter))
{
}

EditorProperty::~EditorProperty() = default;

kiln::Ref* EditorProperty::setValue(kiln::Ref* target, const std::string& text) const
{
    if (_setter) {
        _setter(target, text);
    }
    return target;
}

std::string EditorProperty::getValue(kiln::Ref* target) const
{
    return _getter ? _getter(target) : std::string();
}

void EditorProperty::setRange(std::int32_t first, std::int32_t second, std::int32_t third)
{
    _range = { first, second, third };
}

bool EditorProperty::textToBool(const std::string& text)
{
    return !(text.empty() || text == "0" || text == "false");
}

int EditorProperty::textToInt(const std::string& text)
{
    // strtol instead of atoi: the same reading, but a number beyond int saturates instead of
    // being undefined.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

float EditorProperty::textToFloat(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    // A finite double beyond float's range has no float value; saturate it.
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        return value > 0 ? FLT_MAX : -FLT_MAX;
    }
    return static_cast<float>(value);
}

std::string EditorProperty::floatToText(float value)
{
    const int length = std::snprintf(nullptr, 0, "%f", static_cast<double>(value));
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", static_cast<double>(value));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace ostrel
