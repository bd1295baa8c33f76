// Feeds arbitrary bytes to the JSON reader, into each kind of target, and writes what
// was read back out; the written text of a container must read again.
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace ostrel;
    const auto* text = reinterpret_cast<const char*>(bytes);
    std::unique_ptr<Attr> targets[] = { std::make_unique<AttrDictionary>(), std::make_unique<AttrList>(),
        std::make_unique<AttrString>(), std::make_unique<AttrDecimal>() };
    for (auto& target : targets) {
        JsonAttrParser parser;
        if (!parser.parse(text, size, *target))
            continue;
        Data written;
        JsonAttrSerializer serializer;
        serializer.serialize(*target, written);
        if (target->getType() != AttrType::Value) {
            std::unique_ptr<Attr> again(Attr::clone(*target));
            again->assign(AttrList());
            if (!parser.parse(written, *again))
                std::abort();
            (void)again->hash();
            (void)again->toString();
        }
    }
    return 0;
}
