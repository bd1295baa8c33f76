#include "ostrel/view/CVAnimation.h"

#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Animate.h"
#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/TextureCache.h"
#include "ostrel/localization/FormatPrintf.h"
#include "ostrel/util/Random.h"

#include <new>
#include <string>
#include <utility>

CVAnimation::CVAnimation() = default;

CVAnimation::~CVAnimation()
{
    if (_animation != nullptr) {
        _animation->release();
        _animation = nullptr;
    }
}

CVAnimation* CVAnimation::createWithAnimation(kiln::Animation* animation)
{
    return kiln::createAutoreleased(
        new CVAnimation(), [animation](CVAnimation* sprite) { return sprite->initWithAnimation(animation); });
}

CVAnimation* CVAnimation::createFromPlist(const char* name, const char* pattern, const char* directory)
{
    const std::string base = name != nullptr ? name : "";
    const std::string framePattern = pattern != nullptr ? std::string(pattern) : base + "%04d";
    const std::string plist = std::string(directory != nullptr ? directory : "") + base + ".plist";

    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(plist);
    kiln::Texture2D* defaultTexture = kiln::Director::getInstance()->getTextureCache()->getTextureForKey(
        kiln::TextureCache::kDefaultTextureKey);

    kiln::Animation* animation = kiln::Animation::create();
    std::string previousName;
    for (int n = 1;; ++n) {
        std::string frameName = ostrel::formatPrintf(framePattern, n);
        if (frameName.size() > 127)
            frameName.resize(127);
        // A pattern without a number gives the same name every time: one frame, not a
        // list that never ends.
        if (frameName == previousName)
            break;
        previousName = frameName;
        kiln::SpriteFrame* frame = frames->getSpriteFrameByName(frameName);
        if (frame == nullptr)
            break;
        if (defaultTexture != nullptr && frame->getTexture() == defaultTexture) {
            if (animation->getFrames().empty())
                animation->addSpriteFrame(frame);
            break;
        }
        animation->addSpriteFrame(frame);
    }
    if (animation->getFrames().empty())
        return nullptr;

    auto* sprite = new (std::nothrow) CVAnimation();
    if (sprite == nullptr)
        return nullptr;
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    kiln::SpriteFrame* first = animation->getFrames().front()->getSpriteFrame();
    sprite->setSpriteFrame(first);
    sprite->autorelease();

    if (kiln::FileUtils::getInstance()->isFileExist(plist)) {
        const kiln::ValueMap sheet = kiln::FileUtils::getInstance()->getValueMapFromFile(plist);
        const auto metadata = sheet.find("metadata");
        if (metadata != sheet.end() && metadata->second.getType() == kiln::Value::Type::MAP) {
            const kiln::ValueMap& values = metadata->second.asValueMap();
            if (auto found = values.find("minWaitBetweenLoops"); found != values.end())
                sprite->_minWaitBetweenLoops = found->second.asFloat();
            if (auto found = values.find("maxWaitBetweenLoops"); found != values.end())
                sprite->_maxWaitBetweenLoops = found->second.asFloat();
        }
    }
    sprite->setAnimation(animation);
    sprite->_onFinish = nullptr;
    animation->setLoops(1);
    return sprite;
}

bool CVAnimation::initWithAnimation(kiln::Animation* animation)
{
    if (animation == nullptr || animation->getFrames().empty() || !init()) {
        return false;
    }
    if (kiln::SpriteFrame* first = animation->getFrames().front()->getSpriteFrame()) {
        setSpriteFrame(first);
    }
    setAnimation(animation);
    animation->setLoops(1);
    return true;
}

void CVAnimation::setAnimation(kiln::Animation* animation)
{
    if (animation == _animation) {
        return;
    }
    if (animation != nullptr) {
        animation->retain();
    }
    if (_animation != nullptr) {
        _animation->release();
    }
    _animation = animation;
}

void CVAnimation::setWaitBetweenLoops(float minimum, float maximum)
{
    _minWaitBetweenLoops = minimum;
    _maxWaitBetweenLoops = maximum;
}

void CVAnimation::play(float speed, int loops, bool removeWhenFinished, std::function<void()> onFinish)
{
    _removeWhenFinished = removeWhenFinished;
    _onFinish = std::move(onFinish);
    setFrameDelay(speed);
    if (hasLoopWait()) {
        rollLoopWait();
        showFirstFrame();
    }
    if (kiln::Action* action = buildLoopAction(loops)) {
        runAction(action);
        _playing = true;
    }
}

kiln::Action* CVAnimation::buildLoopAction(int loops)
{
    if (_animation == nullptr) {
        return nullptr;
    }
    kiln::Sequence* loop = kiln::Sequence::createWithTwoActions(
        kiln::DelayTime::create(_currentWait), kiln::Animate::create(_animation));
    if (loops < 0) {
        return kiln::RepeatForever::create(loop);
    }
    auto* finish = kiln::CallFunc::create([this] { onFinished(); });
    if (loops == 0) {
        return finish;
    }
    return kiln::Sequence::createWithTwoActions(
        kiln::Repeat::create(loop, static_cast<unsigned int>(loops)), finish);
}

void CVAnimation::rollLoopWait()
{
    _currentWait = ostrel::randomFloat(_minWaitBetweenLoops, _maxWaitBetweenLoops);
}

void CVAnimation::showFirstFrame()
{
    if (_animation == nullptr || _animation->getFrames().empty()) {
        return;
    }
    if (kiln::SpriteFrame* first = _animation->getFrames().front()->getSpriteFrame()) {
        setSpriteFrame(first);
    }
}

void CVAnimation::setFrameDelay(float seconds)
{
    if (seconds > 0.0f && _animation != nullptr) {
        _animation->setDelayPerUnit(seconds);
    }
}

void CVAnimation::onFinished()
{
    // The callback may release the last other reference to this sprite.
    retain();
    _playing = false;
    if (_onFinish) {
        // Moved out first: the callback may start a new play that installs a new one.
        std::function<void()> callback = std::move(_onFinish);
        _onFinish = nullptr;
        callback();
    }
    if (_removeWhenFinished && getParent() != nullptr) {
        removeFromParentAndCleanup(true);
    }
    release();
}
