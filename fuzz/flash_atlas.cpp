// Feeds arbitrary bytes to the Flash atlas readers: the XML atlas parser and, as the
// loader does when that fails, the property-list atlas reader over the same bytes.
// Any crash, leak or sanitizer report is a bug.
#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/platform/FileUtils.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"
#include "ostrel/skeleton/FlashPlistAtlasReader.h"
#include "ostrel/skeleton/FlashXMLAtlasParser.h"

#include <climits>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace ostrel::skeleton;
    {
        FlashXMLAtlasParser parser(2.f);
        kiln::extension::skeleton::KLFileStream stream;
        if (stream.openMemory(bytes, size))
            parser.parse(stream);
        for (const auto& [id, atlas] : parser.getAtlases())
            atlas->getScaleFor(atlas->getName());
    }
    if (size < INT_MAX) {
        auto dictionary = kiln::FileUtils::getInstance()->getValueMapFromData(
            reinterpret_cast<const char*>(bytes), static_cast<int>(size));
        FlashPlistAtlasResult result = flashAtlasFromPlist("fuzz/atlas.plist", std::move(dictionary));
        if (result.atlas)
            result.atlas->hasFrame(kiln::extension::skeleton::hashName("leg"));
    }
    return 0;
}
