#pragma once

// JSON form of ".klbi" documents for the klbi-tool command: parses a document written
// with symbolic names (property types, position and size units, easing types, callback
// targets, control events) and decodes a .klbi file back into a document on its own,
// without the layout reader or its loaders, so that round trips catch drift between the
// writer and the reader. Errors come back as text; nothing throws. No global state.

#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::kilnbuilder {

class KlbiJson {
public:
    static bool parse(const std::string& json, KlbiDocument& doc, std::string* error);
    // Writes the document as JSON with numeric codes (which parse() also accepts).
    static std::string write(const KlbiDocument& doc);
    // Decodes a .klbi file; false with a message for malformed input.
    static bool decode(const std::vector<uint8_t>& bytes, KlbiDocument& doc, std::string* error);
};

} // namespace kiln::kilnbuilder
