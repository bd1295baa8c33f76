#include "kiln/base/__String.h"

#include "kiln/base/DataVisitor.h"
#include "kiln/base/Utils.h"

namespace kiln {

__String::__String(const std::string& text)
    : _string(text)
{
}

__String::__String(const char* text)
    : _string(text ? text : "")
{
}

__String::~__String()
{
    _string.clear();
}

__String* __String::create(const std::string& text)
{
    auto* string = new __String(text);
    string->autorelease();
    return string;
}

bool __String::isEqual(const Ref* object) const
{
    const auto* other = dynamic_cast<const __String*>(object);
    return other && other->_string == _string;
}

int __String::compare(const char* text) const
{
    const auto* left = reinterpret_cast<const unsigned char*>(_string.c_str());
    const auto* right = reinterpret_cast<const unsigned char*>(text ? text : "");
    while (*left && *left == *right) {
        ++left;
        ++right;
    }
    if (*left < *right) {
        return -1;
    }
    return *left > *right ? 1 : 0;
}

float __String::floatValue() const
{
    if (_string.empty()) {
        return 0.0f;
    }
    return static_cast<float>(utils::atof(_string.c_str()));
}

int __String::intValue() const
{
    if (_string.empty()) {
        return 0;
    }
    return utils::atoi(_string.c_str());
}

__String* __String::clone() const
{
    return create(_string);
}

void __String::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace kiln
