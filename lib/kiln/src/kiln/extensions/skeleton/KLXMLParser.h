#pragma once

#include "kiln/base/SAXParser.h"
#include "kiln/extensions/skeleton/KLParser.h"

namespace kiln {
class __Dictionary;
}

namespace kiln::extension::skeleton {

// Base of the skeleton XML readers: reads the whole stream and walks it with the
// engine's SAX parser, this object being the delegator. Subclasses handle the events.
// A document that is not well-formed is refused before any event.
class KLXMLParser : public SAXDelegator, public virtual KLParser {
public:
    bool parse(KLFileStream& stream) override;

    // A new dictionary (one reference, owned by the caller, not autoreleased) holding a
    // __String for every (name, value) pair of a SAX attribute list; a repeated name
    // keeps its last value. Null or empty lists give an empty dictionary.
    static __Dictionary* dictionaryFromAttributes(const char** attributes);
};

} // namespace kiln::extension::skeleton
