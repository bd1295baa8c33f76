// Feeds arbitrary bytes to a rich text as markup: unclosed, mismatched and deeply nested
// tags, entities, stray "<" and "&", invalid UTF-8. No input may crash, hang or leak;
// elements read before an error stay listed.
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"
#include "kiln/ui/RichText.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    if (kiln::ui::RichText* richText = kiln::ui::RichText::create()) {
        const std::string markup(reinterpret_cast<const char*>(data), size);
        richText->parseXML(markup);
        for (kiln::ui::RichElement* element : richText->getElements())
            (void)element->getType();
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
