#pragma once

#include "kiln/extensions/skeleton/KLParser.h"

#include <string>

namespace kiln {
class __Array;
}

namespace kiln::extension::skeleton {

class KLAnimInfo;

// A store of parsed animations, keyed by KLAnimInfo::getKey.
class KLAnimParser : public virtual KLParser {
public:
    virtual KLAnimInfo* getAnimation(const std::string& key) = 0;
    // Every stored animation in parse order.
    virtual __Array* getAnimations() = 0;
    virtual void removeAnimation(const std::string& key) = 0;
    virtual void removeAllAnimations() = 0;
};

} // namespace kiln::extension::skeleton
