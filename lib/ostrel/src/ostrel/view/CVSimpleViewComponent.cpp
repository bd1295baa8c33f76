#include "ostrel/view/CVSimpleViewComponent.h"

#include "ostrel/util/AttrValue.h"

#include <cstdint>
#include <limits>

namespace ostrel {

void CVSimpleViewComponent::setAnimationManager(kiln::kilnbuilder::KLBAnimationManager*) { }

void CVSimpleViewComponent::onNodeLoaded(kiln::Node*, kiln::kilnbuilder::NodeLoader*)
{
    bindLayout();
}

bool CVSimpleViewComponent::onAssignKLBMemberVariable(kiln::Ref*, const char*, kiln::Node*)
{
    return false;
}

bool CVSimpleViewComponent::onAssignKLBCustomProperty(kiln::Ref*, const char* name, const kiln::Value& value)
{
    if (name == nullptr)
        return false;
    using Type = kiln::Value::Type;
    switch (value.getType()) {
    case Type::BYTE:
        customProperties.setInt(name, static_cast<int32_t>(value.asByte()));
        return true;
    case Type::INTEGER:
        customProperties.setInt(name, value.asInt());
        return true;
    case Type::UNSIGNED: {
        // Values past the signed range keep their magnitude as a long instead of wrapping.
        // asInt hands the 32 bits over unchanged, so the cast back recovers the value.
        const auto number = static_cast<uint32_t>(value.asInt());
        if (number > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            customProperties.setLong(name, static_cast<int64_t>(number));
        else
            customProperties.setInt(name, static_cast<int32_t>(number));
        return true;
    }
    case Type::FLOAT:
        customProperties.setFloat(name, value.asFloat());
        return true;
    case Type::DOUBLE:
        customProperties.set(name, new AttrDouble(value.asDouble()));
        return true;
    case Type::BOOLEAN:
        customProperties.setBool(name, value.asBool());
        return true;
    case Type::STRING:
        customProperties.setString(name, value.asString());
        return true;
    default:
        return false;
    }
}

} // namespace ostrel
