#include "ostrel/skeleton/FlashParserAnimationBin.h"

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/extensions/skeleton/StringHash.h"
#include "ostrel/skeleton/FlashAnimation.h"
#include "ostrel/skeleton/FlashBezierCurve.h"
#include "ostrel/skeleton/FlashPackAnimationsData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrel::skeleton {

namespace {

constexpr float kDegrees = 0.017453292f;

// Restores the stream position when a nested load returns.
class PositionGuard {
public:
    explicit PositionGuard(kiln::extension::skeleton::KLFileStream& stream)
        : _stream(stream)
        , _position(stream.tell())
    {
    }
    ~PositionGuard() { _stream.seek(_position); }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    kiln::extension::skeleton::KLFileStream& _stream;
    int64_t _position;
};

} // namespace

FlashParserAnimationBin::FlashParserAnimationBin(
    std::shared_ptr<FlashContainerBezierCurve> curveRegistry, float contentScale)
    : _curveRegistry(std::move(curveRegistry))
    , _contentScale(contentScale)
{
    if (!_curveRegistry)
        _curveRegistry = std::make_shared<FlashContainerBezierCurve>();
    if (_contentScale <= 0.f) {
        auto* director = kiln::Director::getInstanceIfExists();
        _contentScale = director ? director->getContentScaleFactor() : 1.f;
    }
}

FlashParserAnimationBin::~FlashParserAnimationBin()
{
    setStore(nullptr);
}

void FlashParserAnimationBin::setStore(FlashPackAnimationsData* store)
{
    if (store)
        store->retain();
    if (_store)
        _store->release();
    _store = store;
}

void FlashParserAnimationBin::setRequested(const std::vector<std::string>& names)
{
    _requested.clear();
    for (const auto& name : names)
        _requested.push_back(kiln::extension::skeleton::hashName(name));
}

void FlashParserAnimationBin::readExact(void* buffer, size_t size)
{
    if (_stream->read(buffer, 1, size) != size)
        throw Damaged {};
}

uint32_t FlashParserAnimationBin::readU32()
{
    unsigned char b[4];
    readExact(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float FlashParserAnimationBin::readF32()
{
    const uint32_t bits = readU32();
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
}

bool FlashParserAnimationBin::inIndex(uint32_t id, uint32_t* offset) const
{
    const auto found = std::lower_bound(_index.begin(), _index.end(), std::make_pair(id, uint32_t(0)));
    if (found == _index.end() || found->first != id)
        return false;
    if (offset)
        *offset = found->second;
    return true;
}

bool FlashParserAnimationBin::parse(kiln::extension::skeleton::KLFileStream& stream)
{
    if (!_store)
        return false;
    _stream = &stream;
    _index.clear();
    _containerIds.clear();
    _curves.clear();
    _inProgress.clear();
    _store->setScale(_inverseAtlasScale * 0.5f * _contentScale);
    _store->setCurveRegistry(_curveRegistry);

    try {
        const uint32_t magic = readU32();
        readU32(); // not used
        const uint32_t checksum = readU32();
        if (magic != kMagic)
            return false;
        if (_integrityCheck) {
            std::vector<unsigned char> rest;
            unsigned char chunk[512];
            size_t got = 0;
            while ((got = stream.read(chunk, 1, sizeof chunk)) > 0)
                rest.insert(rest.end(), chunk, chunk + got);
            if (_integrityCheck(rest.data(), rest.size()) != checksum)
                return false;
            stream.seek(12);
        }

        const uint32_t indexCount = readU32();
        for (uint32_t i = 0; i < indexCount; ++i) {
            const uint32_t id = readU32();
            const uint32_t offset = readU32();
            _index.emplace_back(id, offset);
        }
        std::sort(_index.begin(), _index.end());

        std::vector<uint32_t> roots;
        const uint32_t rootCount = readU32();
        for (uint32_t i = 0; i < rootCount; ++i)
            roots.push_back(readU32());

        const uint32_t containerCount = readU32();
        for (uint32_t i = 0; i < containerCount; ++i)
            _containerIds.push_back(readU32());
        std::sort(_containerIds.begin(), _containerIds.end());

        const uint32_t curveCount = readU32();
        for (uint32_t i = 0; i < curveCount; ++i) {
            const uint32_t pointCount = readU32();
            std::vector<kiln::Vec2> points;
            for (uint32_t p = 0; p < pointCount; ++p) {
                const float x = readF32();
                const float y = readF32();
                points.emplace_back(x, y);
            }
            _curves.push_back(pointCount > 0 ? _curveRegistry->findOrAdd(points) : nullptr);
        }

        const bool strict = !_requested.empty();
        for (const uint32_t id : strict ? _requested : roots) {
            if (_store->hasAnimation(id))
                continue;
            if (!inIndex(id, nullptr)) {
                if (strict)
                    return false;
                continue;
            }
            std::unique_ptr<FlashAnimation> animation = loadAnimation(id, 0);
            if (!animation) {
                kiln::log("error loading: cannot load %d\n", static_cast<int>(id));
                if (strict)
                    return false;
                continue;
            }
            _store->addAnimation(std::move(animation));
        }
    } catch (const Damaged&) {
        kiln::log("error loading file bin flash\n");
        _stream = nullptr;
        return false;
    } catch (const std::exception&) {
        kiln::log("error loading file bin flash\n");
        _stream = nullptr;
        return false;
    }
    _stream = nullptr;
    _store->finish();
    return true;
}

std::unique_ptr<FlashAnimation> FlashParserAnimationBin::loadAnimation(uint32_t id, int depth)
{
    uint32_t offset = 0;
    if (!inIndex(id, &offset) || depth > kMaxNesting || _inProgress.count(id))
        return nullptr;
    PositionGuard restore(*_stream);
    _stream->seek(offset);
    if (readU32() != id)
        throw Damaged {};

    _inProgress.insert(id);
    struct Done {
        std::set<uint32_t>& set;
        uint32_t id;
        ~Done() { set.erase(id); }
    } done { _inProgress, id };

    auto animation = std::make_unique<FlashAnimation>(id);
    const uint32_t layerCount = readU32();
    for (uint32_t l = 0; l < layerCount; ++l) {
        FlashLayer layer;
        layer.frameCount = static_cast<uint16_t>(readU32());
        const uint32_t keyframeCount = readU32();
        for (uint32_t k = 0; k < keyframeCount; ++k) {
            const uint32_t startFrame = readU32();
            const uint32_t duration = readU32();
            const uint32_t tweenType = readU32();
            const uint32_t curveIndex = readU32();
            std::string label;
            for (char c = 0;;) {
                readExact(&c, 1);
                if (c == '\0')
                    break;
                label.push_back(c);
            }
            FlashBezierCurve* curve = nullptr;
            if (duration >= 2 && curveIndex < _curves.size() && _curves[curveIndex]) {
                curve = _curves[curveIndex];
                const uint32_t samples = duration / 4 * 4 + 4;
                curve->requestSamples(samples < 29 ? static_cast<int>(samples) : 32);
            }
            FlashKeyframe keyframe(static_cast<uint16_t>(startFrame), static_cast<uint16_t>(duration),
                tweenType == 1 && duration != 1, std::move(label), animation.get(), curve);

            const uint32_t elementCount = readU32();
            for (uint32_t e = 0; e < elementCount; ++e) {
                unsigned char record[56];
                readExact(record, sizeof record);
                auto u32At = [&record](size_t at) {
                    return uint32_t(record[at]) | (uint32_t(record[at + 1]) << 8)
                        | (uint32_t(record[at + 2]) << 16) | (uint32_t(record[at + 3]) << 24);
                };
                auto f32At = [&u32At](size_t at) {
                    const uint32_t bits = u32At(at);
                    float out;
                    std::memcpy(&out, &bits, 4);
                    return out;
                };
                FlashElement element;
                element.id = u32At(0);
                element.tag = static_cast<uint16_t>(record[4] | (record[5] << 8));
                const float pivotX = f32At(12) * 0.5f;
                const float pivotY = f32At(16) * 0.5f;
                const float x = f32At(20) * 0.5f;
                const float y = f32At(24) * 0.5f;
                const float scaleX = f32At(28);
                const float scaleY = f32At(32);
                const float skewY = f32At(36);
                const float skewX = f32At(40);
                const float a = std::cos(skewX * kDegrees) * scaleX;
                const float b = std::sin(skewX * kDegrees) * scaleX;
                const float c = -std::sin(skewY * kDegrees) * scaleY;
                const float d = std::cos(skewY * kDegrees) * scaleY;
                const float det = a * d - c * b;
                const float localPivotY
                    = std::fabs(det) <= 1e-6f ? 0.f : ((y - pivotY) * a - (x - pivotX) * b) / det;
                const float localPivotX = std::fabs(a) <= 1e-6f ? 0.f : ((x - pivotX) - localPivotY * c) / a;
                element.transform = { x, y, localPivotX, localPivotY, scaleX, scaleY, skewY, skewX };
                const uint32_t loopCode = u32At(44);
                element.firstFrame = static_cast<int>(u32At(48));
                const uint32_t symbolCode = u32At(52);
                element.loopMode = loopCode == 1 ? FlashElement::PlayOnce
                    : loopCode == 2              ? FlashElement::SingleFrame
                                                 : FlashElement::Loop;
                element.symbolType = symbolCode == 1 ? 2 : symbolCode == 2 ? 1 : 0;

                if (std::binary_search(_containerIds.begin(), _containerIds.end(), element.id)) {
                    element.kind = FlashElement::Container;
                } else if (const FlashAnimation* stored = _store->findAnimation(element.id)) {
                    element.kind = FlashElement::Nested;
                    element.animation = stored;
                } else if (auto nested = loadAnimation(element.id, depth + 1)) {
                    element.kind = FlashElement::Nested;
                    element.animation = _store->addAnimation(std::move(nested));
                } else {
                    element.kind = FlashElement::Image;
                    if (const auto alias = _aliases.find(element.id); alias != _aliases.end())
                        element.id = alias->second;
                }
                keyframe.elements.push_back(element);
            }
            layer.keyframes.push_back(std::move(keyframe));
        }
        if (!layer.keyframes.empty())
            animation->layers.push_back(std::move(layer));
    }
    return animation;
}

} // namespace ostrel::skeleton
