#include "ostrel/fonts/FontsManager.h"

#include "ostrel/fonts/CustomFontsProvider.h"
#include "ostrel/fonts/EmptyFontsProvider.h"

namespace ostrel {

void FontsManager::setProviders(const std::string& folder)
{
    _custom = std::make_unique<CustomFontsProvider>(folder);
    _empty = std::make_unique<EmptyFontsProvider>();
}

} // namespace ostrel
