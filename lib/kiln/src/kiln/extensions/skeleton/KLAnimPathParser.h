#pragma once

#include "kiln/base/Ref.h"
#include "kiln/extensions/skeleton/KLPathParser.h"

namespace kiln {
class __Dictionary;
}

namespace kiln::extension::skeleton {

class KLBinaryAnimParser;

// Reads a part-track file through an animation parser and keeps, for every track of
// every animation, its motion path (by track name; a later track of the same name
// replaces the earlier one). The animations are dropped once the paths are made.
// One thread at a time.
class KLAnimPathParser : public Ref, public KLPathParser {
public:
    // Autoreleased; null when `animationParser` is null or the containers cannot be made.
    static KLAnimPathParser* create(KLBinaryAnimParser* animationParser);

    KLAnimPathParser() = default;
    ~KLAnimPathParser() override;
    // Retains the animation parser.
    bool init(KLBinaryAnimParser* animationParser);

    bool parse(KLFileStream& stream) override;

    KLPathInfo* getPath(const std::string& name) override;
    __Array* getPaths() override { return _pathList; }
    void removePath(const std::string& name) override;
    void removeAllPaths() override;

private:
    KLBinaryAnimParser* _animationParser = nullptr;
    __Dictionary* _paths = nullptr;
    __Array* _pathList = nullptr;
};

} // namespace kiln::extension::skeleton
