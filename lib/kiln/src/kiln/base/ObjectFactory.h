#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace kiln {

class Ref;

// Process-wide registry from a class's type name to a function that makes a new instance.
// Classes register themselves at start-up through a static `TypeInfo` object in their own
// source file, so a name is known as soon as the program that uses the class is loaded.
// Registration happens during static initialisation and lookups on the main thread; the
// registry takes no locks.
class ObjectFactory {
public:
    using Instance = std::function<Ref*()>;

    // A type name and its creator; constructing one registers it.
    struct TypeInfo {
        TypeInfo(const std::string& typeName, Instance instance);
        std::string typeName;
        Instance instance;
    };

    // The registry lives for the whole process: registrations made during static
    // initialisation cannot be made again, so there is no way to destroy it.
    static ObjectFactory* getInstance();

    // Registers or replaces the creator for the name.
    void registerType(const TypeInfo& info);
    // A new instance (as the creator returns it: autoreleased for engine objects), or null
    // for an unknown name.
    Ref* createObject(const std::string& typeName) const;
    bool isRegistered(const std::string& typeName) const { return _typeMap.count(typeName) != 0; }

private:
    ObjectFactory() = default;

    std::unordered_map<std::string, TypeInfo> _typeMap;
};

} // namespace kiln
