#include "ostrel/label/LayoutColourPalette.h"

#include <vector>

namespace ostrel {

namespace {

std::vector<kiln::Color3B>& palette()
{
    static std::vector<kiln::Color3B> entries;
    return entries;
}

} // namespace

void setLayoutColourPalette(const kiln::Color3B* entries, size_t count)
{
    if (!entries)
        count = 0;
    palette().assign(entries, entries + count);
}

kiln::Color3B getLayoutPaletteColour(int index)
{
    const std::vector<kiln::Color3B>& entries = palette();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return kiln::Color3B::WHITE;
    return entries[static_cast<size_t>(index)];
}

} // namespace ostrel
