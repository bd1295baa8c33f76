#include "ostrel/skeleton/FlashSkeleton.h"

#include "kiln/extensions/skeleton/StringHash.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"
#include "ostrel/skeleton/FlashAnimation.h"
#include "ostrel/skeleton/FlashAtlasInfo.h"
#include "ostrel/skeleton/FlashBezierCurve.h"
#include "ostrel/skeleton/FlashGeometryBuffer.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"
#include "ostrel/skeleton/FlashPartNode.h"

#include <algorithm>
#include <cmath>

namespace ostrel::skeleton {

using kiln::extension::skeleton::hashName;

namespace {

constexpr float kDegrees = 0.017453292f;
// Loop events fired for one step at most: a huge step cannot stall a frame.
constexpr int kMaxLoopEvents = 64;

void multiply(const float (&p)[6], const float (&l)[6], float (&out)[6])
{
    out[0] = p[0] * l[0] + p[2] * l[1];
    out[1] = p[1] * l[0] + p[3] * l[1];
    out[2] = p[0] * l[2] + p[2] * l[3];
    out[3] = p[1] * l[2] + p[3] * l[3];
    out[4] = p[0] * l[4] + p[2] * l[5] + p[4];
    out[5] = p[1] * l[4] + p[3] * l[5] + p[5];
}

// Skew angles tween the shortest way round.
float tweenAngle(float from, float to, float t)
{
    if (from < 0.f)
        from += 360.f;
    if (to < 0.f)
        to += 360.f;
    const float diff = to - from;
    if (diff < -180.f)
        to += 360.f;
    else if (diff > 180.f)
        to -= 360.f;
    return from + (to - from) * t;
}

} // namespace

FlashSkeleton* FlashSkeleton::create(
    FlashAtlasInfo* atlas, FlashPackAnimationsData* store, const std::string& resourceKey)
{
    auto* skeleton = new FlashSkeleton();
    if (!skeleton->init(atlas, store, resourceKey)) {
        skeleton->release();
        return nullptr;
    }
    skeleton->autorelease();
    return skeleton;
}

FlashSkeleton::~FlashSkeleton()
{
    for (auto& [id, part] : _parts)
        part.node->release();
    if (_geometry)
        _geometry->release();
    if (_store)
        _store->release();
    if (_atlas)
        _atlas->release();
}

bool FlashSkeleton::init(
    FlashAtlasInfo* atlas, FlashPackAnimationsData* store, const std::string& resourceKey)
{
    if (!atlas || !store)
        return false;
    _atlas = atlas;
    _atlas->retain();
    _store = store;
    _store->retain();
    _resourceKey = resourceKey;
    _instanceTimes.assign(store->size(), 0.f);
    for (const auto& [id, animation] : store->getAnimations()) {
        prepare(animation.get());
        Entry entry;
        entry.animation = animation.get();
        // A single nested animation is played directly.
        const auto& layers = animation->layers;
        if (layers.size() == 1 && layers[0].keyframes.size() == 1
            && layers[0].keyframes[0].elements.size() == 1
            && layers[0].keyframes[0].elements[0].kind == FlashElement::Nested
            && layers[0].keyframes[0].elements[0].animation)
            entry.animation = layers[0].keyframes[0].elements[0].animation;
        for (const auto& layer : entry.animation->layers)
            for (const auto& keyframe : layer.keyframes)
                if (!keyframe.label.empty())
                    entry.labels.emplace_back(keyframe.startFrame, keyframe.label);
        _animations[id] = std::move(entry);
    }

    _geometry = FlashGeometryBuffer::create(store->getMaxImages());
    _geometry->retain();
    addChild(_geometry);
    kiln::Texture2D* texture = atlas->getTexture();
    if (!texture) {
        removeAllChildren();
        return false;
    }
    atlas->buildFrames(texture);
    _geometry->setTexture(texture);
    setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgramName(
        kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    if (texture->hasPremultipliedAlpha()) {
        _geometry->setBlendFunc(kiln::BlendFunc::ALPHA_PREMULTIPLIED);
        setOpacityModifyRGB(true);
    } else {
        _geometry->setBlendFunc(kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        setOpacityModifyRGB(false);
    }
    return true;
}

void FlashSkeleton::prepare(FlashAnimation* animation)
{
    const int frames = animation->getFrameCount();
    for (auto& layer : animation->layers) {
        auto& keys = layer.keyframes;
        for (size_t i = 0; i < keys.size(); ++i) {
            for (const auto& element : keys[i].elements) {
                if (element.kind == FlashElement::Container && !_parts.count(element.id)) {
                    FlashPartNode* node = FlashPartNode::create();
                    node->retain();
                    _parts[element.id] = Part { node, false, false };
                }
            }
            if (i + 1 < keys.size() && keys[i].tweened
                && keys[i + 1].startFrame == uint32_t(keys[i].startFrame) + keys[i].duration) {
                for (size_t kind = 0; kind < 3; ++kind) {
                    const auto& next = keys[i + 1].elements;
                    const auto found = std::find_if(
                        next.begin(), next.end(), [kind](const FlashElement& e) { return e.kind == kind; });
                    keys[i].tweenTarget[kind] = found == next.end() || found - next.begin() > 254
                        ? 255
                        : uint8_t(found - next.begin());
                }
            }
        }
        if (keys.size() >= 2 && layer.frameCount < frames) {
            layer.frameCount = static_cast<uint16_t>(frames);
            layer.endsEarly = 1;
        }
    }
}

bool FlashSkeleton::hasAnimation(const std::string& name) const
{
    return _animations.count(hashName(name)) != 0;
}

int FlashSkeleton::getFrameCount(const std::string& name) const
{
    const auto found = _animations.find(hashName(name));
    return found == _animations.end() ? 0 : found->second.animation->getFrameCount();
}

int FlashSkeleton::getLabelFrame(const std::string& name, const std::string& label) const
{
    const auto found = _animations.find(hashName(name));
    if (found == _animations.end())
        return -1;
    for (const auto& [frame, text] : found->second.labels)
        if (text == label)
            return frame;
    return -1;
}

FlashPartNode* FlashSkeleton::getPart(uint32_t containerId) const
{
    const auto found = _parts.find(containerId);
    return found == _parts.end() ? nullptr : found->second.node;
}

void FlashSkeleton::stop()
{
    _current = nullptr;
    _paused = false;
    _startFrame = 0;
    std::fill(_instanceTimes.begin(), _instanceTimes.end(), 0.f);
    _firedLabels.clear();
    detachUnusedParts(true);
}

void FlashSkeleton::play(const std::string& name, unsigned startFrame, bool loop, float duration)
{
    stop();
    const auto found = _animations.find(hashName(name));
    if (found == _animations.end())
        return;
    _current = &found->second;
    _animationName = name;
    _animationId = found->first;
    _startFrame = startFrame;
    _loop = loop;
    const int frames = _current->animation->getFrameCount();
    _duration = duration != 0.f ? duration
                                : static_cast<float>(frames - static_cast<int>(startFrame)) * kFrameInterval;
    _elapsed = 0.f;
    emit(makeEvent(FlashEvent::Start));
    if (startFrame > 0) {
        _eventsEnabled = false;
        evaluate(static_cast<float>(startFrame) * kFrameInterval);
        _eventsEnabled = true;
    }
}

void FlashSkeleton::playSegment(const std::string& name, unsigned fromFrame, unsigned toFrame)
{
    const unsigned start = fromFrame == 0 ? 0 : fromFrame - 1;
    play(name, start, false, (static_cast<float>(toFrame) - static_cast<float>(start)) * kFrameInterval);
}

void FlashSkeleton::playFrom(const std::string& name, bool loop, unsigned fromFrame)
{
    play(name, fromFrame == 0 ? 0 : fromFrame - 1, loop, 0.f);
}

void FlashSkeleton::update(float dt)
{
    kiln::Node::update(dt);
    if (!_current || _duration <= 0.f || _paused)
        return;
    if (_updateOnlyWhenVisible && (!isVisible() || !_geometry->isCulledVisible()))
        return;
    dt *= _timeScale;
    if (!std::isfinite(dt))
        return;
    bool finished = false;
    bool wrapped = false;
    int loops = 0;
    if (!_loop) {
        _elapsed += dt;
        if (_elapsed >= _duration) {
            finished = true;
            _elapsed = _duration;
        }
    } else if (_elapsed + dt > _duration) {
        wrapped = true;
        if (_duration - _elapsed > 0.f) {
            const float toEnd = _duration - _elapsed;
            _elapsed = _duration; // the frame at the end (evaluate clamps to the last frame)
            evaluate(toEnd);
            float leftover = dt - toEnd;
            loops = 1;
            while (leftover > _duration && loops <= kMaxLoopEvents) {
                leftover -= _duration;
                ++loops;
            }
            // A huge step: the rest of it goes without further events (it could not
            // even be counted down in floats).
            if (leftover > _duration)
                leftover = std::fmod(leftover, _duration);
            _elapsed = leftover;
        } else {
            std::fill(_instanceTimes.begin(), _instanceTimes.end(), 0.f);
            _elapsed = 0.f;
            const double passes = std::floor(static_cast<double>(dt) / _duration);
            loops = 1 + (passes > 0.0 ? static_cast<int>(std::min(passes, double(kMaxLoopEvents))) : 0);
        }
    } else {
        _elapsed += dt;
    }
    for (int i = 0; i < loops; ++i)
        emit(makeEvent(FlashEvent::Loop));
    if (wrapped) {
        _firedLabels.clear();
        detachUnusedParts(true);
    }

    const float widthBefore = _geometry->getContentSize().width;
    evaluate(dt);
    if (widthBefore == 0.f && _geometry->getContentSize().width != 0.f)
        emit(makeEvent(FlashEvent::FirstContent));
    if (finished) {
        _current = nullptr;
        emit(makeEvent(FlashEvent::End));
    }
}

void FlashSkeleton::evaluate(float step)
{
    if (!_current)
        return;
    for (auto& [id, part] : _parts)
        part.used = false;
    _geometry->beginFrame();
    const kiln::Color3B& color = getDisplayedColor();
    _geometry->setColor(kiln::Color4B { color.r, color.g, color.b, getDisplayedOpacity() });
    const int frames = _current->animation->getFrameCount();
    float frame = static_cast<float>(_startFrame) + static_cast<float>(kFps) * _elapsed;
    if (frames > 0)
        frame = std::min(frame, static_cast<float>(frames) - 1e-3f);
    const Affine identity = { 1.f, 0.f, 0.f, 1.f, 0.f, 0.f };
    apply(_current->animation, frame, FlashElement::Loop, 0, identity, true, step, 0);
    detachUnusedParts(false);
    _geometry->endFrame();
}

void FlashSkeleton::apply(const FlashAnimation* animation, float frame, int loopMode, int firstFrame,
    const Affine& parent, bool topLevel, float step, int depth)
{
    if (!animation || depth > 64)
        return;
    for (auto layer = animation->layers.rbegin(); layer != animation->layers.rend(); ++layer) {
        const auto& keys = layer->keyframes;
        if (keys.empty())
            continue;
        float f = static_cast<float>(firstFrame) + frame;
        const float count = static_cast<float>(layer->frameCount);
        if (loopMode == FlashElement::Loop && count > 0.f) {
            while (f >= count)
                f -= count;
        } else if (loopMode == FlashElement::SingleFrame) {
            f = static_cast<float>(firstFrame);
        }
        const float whole = std::floor(f);
        // Labels of every keyframe reached so far in this pass.
        for (const auto& key : keys) {
            if (static_cast<float>(key.startFrame) <= whole)
                fireLabel(key, topLevel);
        }
        const auto found = std::lower_bound(keys.begin(), keys.end(), whole,
            [](const FlashKeyframe& k, float value) { return static_cast<float>(k.startFrame) < value; });
        if (found == keys.end()) {
            const FlashKeyframe& last = keys.back();
            if (layer->endsEarly && whole >= static_cast<float>(last.startFrame + last.duration))
                continue;
            showKeyframe(last, nullptr, f - last.startFrame, parent, topLevel, step, depth);
            continue;
        }
        if (static_cast<float>(found->startFrame) == whole || found == keys.begin()) {
            const FlashKeyframe* next = found + 1 == keys.end() ? nullptr : &*(found + 1);
            showKeyframe(*found, next, f - found->startFrame, parent, topLevel, step, depth);
        } else {
            const FlashKeyframe& previous = *(found - 1);
            showKeyframe(previous, &*found, f - previous.startFrame, parent, topLevel, step, depth);
        }
    }
}

void FlashSkeleton::showKeyframe(const FlashKeyframe& keyframe, const FlashKeyframe* next, float local,
    const Affine& parent, bool topLevel, float step, int depth)
{
    fireLabel(keyframe, topLevel);
    float t = keyframe.duration > 0 ? std::clamp(local / keyframe.duration, 0.f, 1.f) : 0.f;
    if (keyframe.curve && keyframe.curve->isReady())
        t = keyframe.curve->valueAt(t);
    const float scale = _store->getScale();
    for (const auto& element : keyframe.elements) {
        auto tr = element.transform; // x, y, pivotX, pivotY, scaleX, scaleY, skewY, skewX
        const uint8_t targetIndex = keyframe.tweenTarget[element.kind];
        if (next && keyframe.tweened && targetIndex != 255 && targetIndex < next->elements.size()) {
            const auto& to = next->elements[targetIndex].transform;
            for (int i : { 0, 1, 4, 5 })
                tr[static_cast<size_t>(i)] += (to[static_cast<size_t>(i)] - tr[static_cast<size_t>(i)]) * t;
            tr[6] = tweenAngle(element.transform[6], to[6], t);
            tr[7] = tweenAngle(element.transform[7], to[7], t);
        }
        const float alpha = tr[7] * kDegrees;
        const float beta = tr[6] * kDegrees;
        Affine l;
        l[0] = (tr[7] == 0.f ? 1.f : std::cos(alpha)) * tr[4];
        l[1] = (tr[7] == 0.f ? 0.f : std::sin(alpha)) * tr[4];
        l[2] = -(tr[6] == 0.f ? 0.f : std::sin(beta)) * tr[5];
        l[3] = (tr[6] == 0.f ? 1.f : std::cos(beta)) * tr[5];
        l[4] = tr[0] - (tr[2] * l[0] + tr[3] * l[2]);
        l[5] = tr[1] - (tr[2] * l[1] + tr[3] * l[3]);
        Affine world;
        multiply(parent, l, world);

        if (element.kind == FlashElement::Image) {
            FlashAtlasFrame* frame = _atlas->getFrame(element.id);
            const Affine image = { scale, 0.f, 0.f, -scale, 0.f, frame->getHeight() * scale };
            Affine placed;
            multiply(world, image, placed);
            _geometry->addImage(*frame, placed);
        } else if (element.kind == FlashElement::Container) {
            const auto found = _parts.find(element.id);
            if (found == _parts.end())
                continue;
            Part& part = found->second;
            part.used = true;
            if (!part.attached) {
                part.node->setGLProgramState(getGLProgramState());
                if (part.node->getParent())
                    part.node->removeFromParent();
                addChild(part.node);
                part.attached = true;
                FlashEvent event = makeEvent(FlashEvent::PartAttached);
                event.value = static_cast<int>(element.id);
                event.part = part.node;
                emit(event);
            }
            part.node->setAffine(world);
        } else if (element.animation) {
            const FlashAnimation* nested = element.animation;
            if (element.symbolType == 2 && nested->storeIndex >= 0
                && static_cast<size_t>(nested->storeIndex) < _instanceTimes.size()) {
                float& time = _instanceTimes[static_cast<size_t>(nested->storeIndex)];
                const float length = kFrameInterval * static_cast<float>(nested->getFrameCount());
                if (length > 0.f && time + step >= length) {
                    // Wrapping: the frames skipped up to the end still fire their labels,
                    // and so does every further whole pass inside the step.
                    finishPass(nested, time * static_cast<float>(kFps));
                    float rest = time + step - length;
                    for (int pass = 0; rest >= length && pass < 64; ++pass) {
                        finishPass(nested, 0.f);
                        rest -= length;
                    }
                    time = std::fmod(rest, length);
                } else {
                    time += step;
                }
                apply(nested, time * static_cast<float>(kFps), FlashElement::Loop, 0, world, false, step,
                    depth + 1);
            } else {
                apply(nested, local, element.loopMode, element.firstFrame, world, false, step, depth + 1);
            }
        }
    }
}

void FlashSkeleton::fireLabel(const FlashKeyframe& keyframe, bool topLevel)
{
    if (keyframe.label.empty() || !_firedLabels.insert(&keyframe).second)
        return;
    FlashEvent event = makeEvent(FlashEvent::Label);
    event.name = keyframe.label;
    event.value = keyframe.startFrame;
    event.topLevel = topLevel;
    emit(event);
}

void FlashSkeleton::finishPass(const FlashAnimation* animation, float fromFrame)
{
    const float from = std::floor(fromFrame);
    for (const auto& layer : animation->layers)
        for (const auto& keyframe : layer.keyframes)
            if (static_cast<float>(keyframe.startFrame) >= from)
                fireLabel(keyframe, false);
    for (const auto& layer : animation->layers)
        for (const auto& keyframe : layer.keyframes)
            _firedLabels.erase(&keyframe);
}

void FlashSkeleton::detachUnusedParts(bool all)
{
    for (auto& [id, part] : _parts) {
        if (!part.attached || (part.used && !all))
            continue;
        FlashEvent event = makeEvent(FlashEvent::PartDetached);
        event.value = static_cast<int>(id);
        event.part = part.node;
        emit(event);
        part.node->removeFromParent();
        part.attached = false;
    }
}

FlashEvent FlashSkeleton::makeEvent(FlashEvent::Type type) const
{
    FlashEvent event;
    event.type = type;
    event.animation = _animationName;
    event.animationId = _animationId;
    return event;
}

void FlashSkeleton::emit(FlashEvent event)
{
    if (_eventCallback && _eventsEnabled)
        _eventCallback(event);
}

kiln::Rect FlashSkeleton::getBoundingBox() const
{
    if (!_geometry)
        return kiln::Node::getBoundingBox();
    return getNodeToParentAffineTransform().apply(_geometry->getBoundingBoxOfContent());
}

void FlashSkeleton::updateColor()
{
    if (!_paused || !_current || !_geometry)
        return;
    _eventsEnabled = false;
    evaluate(0.f);
    _eventsEnabled = true;
}

void FlashSkeleton::setBlendFunc(const kiln::BlendFunc& blend)
{
    if (_geometry)
        _geometry->setBlendFunc(blend);
}

const kiln::BlendFunc& FlashSkeleton::getBlendFunc() const
{
    static const kiln::BlendFunc none = kiln::BlendFunc::ALPHA_PREMULTIPLIED;
    return _geometry ? _geometry->getBlendFunc() : none;
}

kiln::Texture2D* FlashSkeleton::getTexture() const
{
    return _geometry ? _geometry->getTexture() : nullptr;
}

void FlashSkeleton::setTexture(kiln::Texture2D* texture)
{
    if (_geometry)
        _geometry->setTexture(texture);
}

bool FlashSkeleton::isCulledVisible() const
{
    return !_geometry || _geometry->isCulledVisible();
}

void FlashSkeleton::setGLProgramState(kiln::GLProgramState* state)
{
    kiln::Node::setGLProgramState(state);
    if (_geometry)
        _geometry->setGLProgramState(state);
}

} // namespace ostrel::skeleton
