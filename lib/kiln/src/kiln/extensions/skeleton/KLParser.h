#pragma once

#include "kiln/extensions/skeleton/KLFileStream.h"

#include <string>

namespace kiln::extension::skeleton {

// Base of the skeleton file parsers: turns a file name into an input stream, remembers
// the file's directory and hands the stream to the subclass. A virtual base of every
// parser, so a class with several parser interfaces holds one of it.
class KLParser {
public:
    virtual ~KLParser() = default;

    // A name without "/" is resolved through the file utilities' search paths (used
    // unchanged when not found); a name with "/" is used as given. The directory becomes
    // everything before the last "/" (empty without one). False when the file cannot be
    // opened; otherwise what `parse` answers.
    virtual bool parseFile(const std::string& path);
    virtual const std::string& getDirectory() const { return _directory; }
    virtual bool parse(KLFileStream& stream) = 0;

protected:
    KLParser() = default;

    std::string _directory;
};

} // namespace kiln::extension::skeleton
