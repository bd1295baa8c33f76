#pragma once

#include "ostrel/fonts/IFontsProvider.h"

namespace ostrel {

// Knows no font.
class EmptyFontsProvider : public IFontsProvider {
public:
    std::vector<std::string> fontNames() const override { return {}; }
    bool hasFont(const std::string&) const override { return false; }
    std::string fontPath(const std::string&) const override { return {}; }
};

} // namespace ostrel
