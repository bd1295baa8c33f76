#pragma once

#include "kiln/base/Map.h"
#include "kiln/base/Ref.h"
#include "kiln/base/Value.h"

#include <string>

namespace kiln {

class Animation;

// The process-wide registry of frame animations by name, filled in code or from
// animation property lists (formats 1 and 2; a "properties" entry names the sprite
// sheets to load first). Entries of the wrong shape are skipped, never fatal.
// Main thread only; no locks.
class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    ~AnimationCache() override = default;

    // Replaces (and releases) an animation stored under the same name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name) const;

    void addAnimationsWithFile(const std::string& plist);
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

    size_t getAnimationCount() const { return _animations.size(); }

private:
    AnimationCache() = default;

    void parseVersion1(const ValueMap& animations);
    void parseVersion2(const ValueMap& animations);

    Map<std::string, Animation*> _animations;
};

} // namespace kiln
