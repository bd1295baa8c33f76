#include "kiln/2d/AnimationCache.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Log.h"
#include "kiln/platform/FileUtils.h"

namespace kiln {

namespace {

AnimationCache* sharedCache = nullptr;

const Value& entry(const ValueMap& map, const char* key)
{
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

bool isNumber(const Value& value)
{
    switch (value.getType()) {
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::UNSIGNED:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        return true;
    case Value::Type::STRING:
        // Property lists written as text may carry numbers as strings.
        return true;
    default:
        return false;
    }
}

} // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (!sharedCache)
        sharedCache = new AnimationCache();
    return sharedCache;
}

void AnimationCache::destroyInstance()
{
    if (sharedCache) {
        AnimationCache* cache = sharedCache;
        sharedCache = nullptr;
        cache->release();
    }
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    _animations.insert(name, animation);
}

void AnimationCache::removeAnimation(const std::string& name)
{
    if (!name.empty())
        _animations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    return _animations.at(name);
}

void AnimationCache::addAnimationsWithFile(const std::string& plist)
{
    if (plist.empty()) {
        log("%s error:file name is empty!", "kiln::AnimationCache::addAnimationsWithFile");
        return;
    }
    const ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile(plist);
    if (dictionary.empty())
        log("AnimationCache::addAnimationsWithFile error:%s not exist!", plist.c_str());
    addAnimationsWithDictionary(dictionary, plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist)
{
    const Value& animations = entry(dictionary, "animations");
    if (animations.getType() != Value::Type::MAP)
        return;

    int version = 1;
    const Value& properties = entry(dictionary, "properties");
    if (properties.getType() == Value::Type::MAP) {
        const ValueMap& props = properties.asValueMap();
        version = entry(props, "format").asInt();
        const Value& sheets = entry(props, "spritesheets");
        if (sheets.getType() == Value::Type::VECTOR) {
            FileUtils* files = FileUtils::getInstance();
            for (const Value& sheet : sheets.asValueVector()) {
                const std::string path = files->fullPathFromRelativeFile(sheet.asString(), plist);
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
            }
        }
    } else if (!properties.isNull()) {
        // "properties" of another shape: the file cannot be read as intended.
        return;
    }

    if (version == 1)
        parseVersion1(animations.asValueMap());
    else if (version == 2)
        parseVersion2(animations.asValueMap());
}

void AnimationCache::parseVersion1(const ValueMap& animations)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, value] : animations) {
        if (value.getType() != Value::Type::MAP)
            continue;
        const ValueMap& animationDict = value.asValueMap();
        const Value& frameNames = entry(animationDict, "frames");
        const Value& delay = entry(animationDict, "delay");
        if (frameNames.getType() != Value::Type::VECTOR || !isNumber(delay))
            continue;
        if (frameNames.asValueVector().empty())
            continue;

        Vector<AnimationFrame*> frames;
        for (const Value& frameName : frameNames.asValueVector()) {
            SpriteFrame* spriteFrame = frameCache->getSpriteFrameByName(frameName.asString());
            if (!spriteFrame)
                continue;
            frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
        }
        if (frames.empty())
            continue;
        addAnimation(Animation::create(frames, delay.asFloat(), 1), name);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, value] : animations) {
        if (value.getType() != Value::Type::MAP)
            continue;
        const ValueMap& animationDict = value.asValueMap();
        const Value& frameList = entry(animationDict, "frames");
        if (frameList.getType() != Value::Type::VECTOR || frameList.asValueVector().empty())
            continue;
        const Value& loopsValue = entry(animationDict, "loops");
        const int loops = loopsValue.isNull() ? 1 : loopsValue.asInt();
        const bool restoreOriginalFrame = entry(animationDict, "restoreOriginalFrame").asBool();

        Vector<AnimationFrame*> frames;
        for (const Value& frameValue : frameList.asValueVector()) {
            if (frameValue.getType() != Value::Type::MAP)
                continue;
            const ValueMap& frameDict = frameValue.asValueMap();
            SpriteFrame* spriteFrame
                = frameCache->getSpriteFrameByName(entry(frameDict, "spriteframe").asString());
            if (!spriteFrame)
                continue;
            const Value& notification = entry(frameDict, "notification");
            const ValueMap userInfo
                = notification.getType() == Value::Type::MAP ? notification.asValueMap() : ValueMap();
            frames.pushBack(
                AnimationFrame::create(spriteFrame, entry(frameDict, "delayUnits").asFloat(), userInfo));
        }

        Animation* animation = Animation::create(
            frames, entry(animationDict, "delayPerUnit").asFloat(), static_cast<unsigned int>(loops));
        animation->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(animation, name);
    }
}

} // namespace kiln
