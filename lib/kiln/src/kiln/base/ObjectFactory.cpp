#include "kiln/base/ObjectFactory.h"

#include <utility>

namespace kiln {

ObjectFactory::TypeInfo::TypeInfo(const std::string& name, Instance creator)
    : typeName(name)
    , instance(std::move(creator))
{
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory* ObjectFactory::getInstance()
{
    // Built on first use, so registrations from static objects in any translation unit
    // find it; never destroyed, so late lookups during shutdown stay valid.
    static ObjectFactory* instance = new ObjectFactory();
    return instance;
}

void ObjectFactory::registerType(const TypeInfo& info)
{
    _typeMap.insert_or_assign(info.typeName, info);
}

Ref* ObjectFactory::createObject(const std::string& typeName) const
{
    auto found = _typeMap.find(typeName);
    if (found == _typeMap.end() || !found->second.instance) {
        return nullptr;
    }
    return found->second.instance();
}

} // namespace kiln
