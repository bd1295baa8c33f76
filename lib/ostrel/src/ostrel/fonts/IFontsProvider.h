#pragma once

#include <string>
#include <vector>

namespace ostrel {

// Knows a set of fonts by name and where their files are.
class IFontsProvider {
public:
    virtual ~IFontsProvider() = default;
    virtual std::vector<std::string> fontNames() const = 0;
    virtual bool hasFont(const std::string& name) const = 0;
    // The font's file path, or "" for an unknown name.
    virtual std::string fontPath(const std::string& name) const = 0;
};

} // namespace ostrel
