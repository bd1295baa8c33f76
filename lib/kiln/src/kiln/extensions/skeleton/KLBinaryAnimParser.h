#pragma once

#include "kiln/base/Ref.h"
#include "kiln/extensions/skeleton/KLAnimParser.h"

#include <string>

namespace kiln {
class __Dictionary;
}

namespace kiln::extension::skeleton {

// Reads the binary part-track file: a list of animation records, each with named parts
// and one transform record per frame, into KLAnimInfo objects kept in a dictionary by
// key and in an array in parse order. A key seen twice keeps its first animation.
//
// Damaged input (a record cut short, a frame of no duration, counts beyond the limits)
// stops the parse with false and an error text; animations completed before the damage
// stay stored, the damaged one is dropped. One thread at a time.
class KLBinaryAnimParser : public Ref, public KLAnimParser {
public:
    // Frames per part above this are refused: each frame costs a pointer.
    static constexpr int kMaxFramesPerPart = 1 << 20;

    // Autoreleased; null when the containers cannot be made.
    static KLBinaryAnimParser* create();

    KLBinaryAnimParser() = default;
    ~KLBinaryAnimParser() override;
    bool init();

    // Keeps one frame in frameSkip + 1 (negative values count as 0).
    void setFrameSkip(int frameSkip) { _frameSkip = frameSkip < 0 ? 0 : frameSkip; }
    int getFrameSkip() const { return _frameSkip; }
    // Whether every part record carries its own frame count (the default).
    void setPerPartFrameCount(bool perPart) { _perPartFrameCount = perPart; }
    bool getPerPartFrameCount() const { return _perPartFrameCount; }

    bool parse(KLFileStream& stream) override;
    const std::string& getLastError() const { return _lastError; }

    KLAnimInfo* getAnimation(const std::string& key) override;
    __Array* getAnimations() override { return _animationList; }
    void removeAnimation(const std::string& key) override;
    void removeAllAnimations() override;

private:
    bool fail(const std::string& message);

    int _frameSkip = 0;
    bool _perPartFrameCount = true;
    __Dictionary* _animations = nullptr;
    __Array* _animationList = nullptr;
    std::string _lastError;
};

} // namespace kiln::extension::skeleton
