#include "kiln/extensions/skeleton/KLXMLParser.h"

#include "kiln/base/__Dictionary.h"
#include "kiln/base/__String.h"

#include <tinyxml2.h>

#include <cstdlib>

namespace kiln::extension::skeleton {

bool KLXMLParser::parse(KLFileStream& stream)
{
    size_t length = 0;
    unsigned char* bytes = stream.readAll(&length);
    if (!bytes)
        return false;
    // The SAX walk also reports what it read before an error; a skeleton file that is not
    // well-formed is refused instead, so that the caller can try another form of it.
    tinyxml2::XMLDocument check;
    bool ok = check.Parse(reinterpret_cast<const char*>(bytes), length) == tinyxml2::XML_SUCCESS;
    if (ok) {
        SAXParser parser;
        parser.setDelegator(this);
        ok = parser.parse(reinterpret_cast<const char*>(bytes), length);
    }
    std::free(bytes);
    return ok;
}

__Dictionary* KLXMLParser::dictionaryFromAttributes(const char** attributes)
{
    auto* dictionary = new __Dictionary();
    for (size_t i = 0; attributes && attributes[i] && attributes[i + 1]; i += 2) {
        auto* value = new __String(attributes[i + 1]);
        dictionary->setObject(value, attributes[i]);
        value->release();
    }
    return dictionary;
}

} // namespace kiln::extension::skeleton
