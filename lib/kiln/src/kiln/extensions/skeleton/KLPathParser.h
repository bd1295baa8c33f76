#pragma once

#include "kiln/extensions/skeleton/KLParser.h"

#include <string>

namespace kiln {
class __Array;
}

namespace kiln::extension::skeleton {

class KLPathInfo;

// A store of motion paths, keyed by track name.
class KLPathParser : public virtual KLParser {
public:
    virtual KLPathInfo* getPath(const std::string& name) = 0;
    // Every stored path in parse order.
    virtual __Array* getPaths() = 0;
    virtual void removePath(const std::string& name) = 0;
    virtual void removeAllPaths() = 0;
};

} // namespace kiln::extension::skeleton
