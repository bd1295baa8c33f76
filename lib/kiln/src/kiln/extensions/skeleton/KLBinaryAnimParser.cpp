#include "kiln/extensions/skeleton/KLBinaryAnimParser.h"

#include "kiln/base/__Array.h"
#include "kiln/base/__Dictionary.h"
#include "kiln/extensions/skeleton/KLAnimInfo.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace kiln::extension::skeleton {

namespace {

int32_t readI32(const unsigned char* p)
{
    const uint32_t v
        = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    int32_t out;
    std::memcpy(&out, &v, 4);
    return out;
}

float readF32(const unsigned char* p)
{
    const int32_t bits = readI32(p);
    float out;
    std::memcpy(&out, &bits, 4);
    return out;
}

// Reads the file's little-endian values; every read reports whether it was whole.
class RecordReader {
public:
    explicit RecordReader(KLFileStream& stream)
        : _stream(stream)
    {
    }

    bool i16(int16_t& out)
    {
        unsigned char b[2];
        if (_stream.read(b, 1, 2) != 2)
            return false;
        const uint16_t v = uint16_t(b[0] | (b[1] << 8));
        std::memcpy(&out, &v, 2);
        return true;
    }

    bool i32(int32_t& out)
    {
        unsigned char b[4];
        if (_stream.read(b, 1, 4) != 4)
            return false;
        out = readI32(b);
        return true;
    }

    // n 16-bit units, of which the low bytes make the text.
    bool chars(int n, std::string& out)
    {
        out.clear();
        if (n <= 0)
            return n == 0;
        std::string raw(static_cast<size_t>(n) * 2, '\0');
        if (_stream.read(raw.data(), 1, raw.size()) != raw.size())
            return false;
        out.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] = raw[static_cast<size_t>(i) * 2];
        return true;
    }

    bool string(std::string& out)
    {
        int16_t n = 0;
        return i16(n) && chars(n, out);
    }

private:
    KLFileStream& _stream;
};

std::string underscored(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

struct ReleaseRef {
    void operator()(Ref* ref) const { ref->release(); }
};

} // namespace

KLBinaryAnimParser* KLBinaryAnimParser::create()
{
    return createAutoreleased(new KLBinaryAnimParser(), [](KLBinaryAnimParser* p) { return p->init(); });
}

KLBinaryAnimParser::~KLBinaryAnimParser()
{
    if (_animations)
        _animations->release();
    if (_animationList)
        _animationList->release();
}

bool KLBinaryAnimParser::init()
{
    // Made with new, not create: parsers also run on worker threads, where nothing may be
    // autoreleased.
    if (!_animations)
        _animations = new __Dictionary();
    if (!_animationList) {
        _animationList = new __Array();
        if (!_animationList->init())
            return false;
    }
    _frameSkip = 0;
    _perPartFrameCount = true;
    return true;
}

bool KLBinaryAnimParser::fail(const std::string& message)
{
    _lastError = message;
    return false;
}

bool KLBinaryAnimParser::parse(KLFileStream& stream)
{
    if (!_animations || !_animationList)
        return fail("parser not initialised");
    _lastError.clear();
    RecordReader in(stream);
    const int64_t step = int64_t(_frameSkip) + 1;

    // The first int16 of every record: a positive value is the length of the name that
    // follows (version 0); zero or less is the negated version, with no name.
    auto readHeader = [&](int& version, std::string& name, bool& atEnd) {
        unsigned char b[2];
        const size_t got = stream.read(b, 1, 2);
        atEnd = got == 0;
        if (got != 2)
            return atEnd;
        int16_t v;
        const uint16_t raw = uint16_t(b[0] | (b[1] << 8));
        std::memcpy(&v, &raw, 2);
        version = v > 0 ? 0 : -v;
        name.clear();
        return v > 0 ? in.chars(v, name) : true;
    };

    int version = 0;
    std::string headerName;
    bool atEnd = false;
    if (!readHeader(version, headerName, atEnd))
        return fail("record header cut short");

    while (!atEnd) {
        std::unique_ptr<KLAnimInfo, ReleaseRef> anim(new KLAnimInfo());
        std::string name = headerName;
        int32_t nextOffset = 0;
        if (version > 0 && (!in.i32(nextOffset) || !in.string(name)))
            return fail("animation record cut short");
        std::string prefix;
        int32_t fileFrameCount = 0;
        if (!in.string(prefix) || !in.i32(fileFrameCount))
            return fail("animation record cut short");

        name = underscored(name);
        prefix = underscored(prefix);
        if (name.compare(0, prefix.size(), prefix) == 0)
            name.erase(0, prefix.size());
        anim->setName(name);
        anim->setPrefix(prefix);
        const int64_t frames = fileFrameCount <= 0 ? 0 : (int64_t(fileFrameCount) + step - 1) / step;
        anim->setFrameCount(static_cast<int>(frames));
        anim->reserved = 0;
        anim->scale = 1.f;
        anim->setVersion(version);

        if (version > 0) {
            int32_t labelCount = 0;
            if (!in.i32(labelCount))
                return fail("label list cut short");
            for (int32_t i = 0; i < labelCount; ++i) {
                int32_t frame = 0;
                std::string label;
                if (!in.i32(frame) || !in.string(label))
                    return fail("label list cut short");
                if (!label.empty())
                    anim->labels[frame].push_back(label);
            }
        }

        std::set<int32_t> overlays;
        if (version > 1) {
            int32_t declCount = 0;
            if (!in.i32(declCount))
                return fail("part declarations cut short");
            for (int32_t i = 0; i < declCount; ++i) {
                int32_t partIndex = 0;
                std::string declaration;
                if (!in.i32(partIndex) || !in.string(declaration))
                    return fail("part declarations cut short");
                if (declaration == "overlay")
                    overlays.insert(partIndex);
            }
        }

        if (version > 0) {
            // The part list lies at or after the record's header: an offset back into
            // what was read would read the same records again, for ever.
            if (nextOffset < stream.tell())
                return fail("part list offset out of range");
            stream.seek(nextOffset);
        }

        int32_t partCount = 0;
        if (!in.i32(partCount) || partCount < 0)
            return fail("part list cut short");
        anim->tracks.reserve(static_cast<size_t>(std::min(partCount, 256)));
        for (int32_t part = 0; part < partCount; ++part) {
            auto track = std::make_unique<KLAnimPart>();
            int32_t partFrames = fileFrameCount;
            if (!in.string(track->name) || !in.i32(track->partId)
                || (_perPartFrameCount && !in.i32(partFrames)))
                return fail("part record cut short");
            if (partFrames < 0 || partFrames > kMaxFramesPerPart)
                return fail("part frame count out of range");
            const int overlay = overlays.erase(part) ? 1 : 0;
            track->frames.reserve(static_cast<size_t>(partFrames));

            int64_t sum = 0;
            while (sum < partFrames) {
                unsigned char record[44];
                if (stream.read(record, 1, sizeof record) != sizeof record)
                    return fail("frame record cut short");
                const int32_t duration = readI32(record + 4);
                if (duration <= 0)
                    return fail("frame record without duration");
                if (sum % step == 0) {
                    KLAnimFrame* frame = nullptr;
                    const float visibility = readF32(record + 8);
                    if (visibility > 0.f) {
                        frame = new KLAnimFrame();
                        frame->visibility = visibility;
                        frame->extra1 = readF32(record + 12);
                        frame->extra2 = readF32(record + 16);
                        frame->x = readF32(record + 20);
                        frame->y = readF32(record + 24);
                        frame->extra3 = readF32(record + 28);
                        frame->extra4 = readF32(record + 32);
                        frame->extra5 = readF32(record + 36);
                        frame->extra6 = readF32(record + 40);
                        frame->overlay = overlay;
                    }
                    // A last keyframe that overshoots the part is cut at its end.
                    const int64_t times = std::min<int64_t>(duration, partFrames - sum);
                    for (int64_t i = 0; i < times; ++i)
                        track->frames.push_back(frame);
                }
                sum += duration;
            }
            anim->tracks.push_back(track.release());
        }

        const std::string key = anim->getKey();
        if (!_animations->objectForKey(key)) {
            _animations->setObject(anim.get(), key);
            _animationList->addObject(anim.get());
        }

        if (!readHeader(version, headerName, atEnd))
            return fail("record header cut short");
    }
    return true;
}

KLAnimInfo* KLBinaryAnimParser::getAnimation(const std::string& key)
{
    return _animations ? dynamic_cast<KLAnimInfo*>(_animations->objectForKey(key)) : nullptr;
}

void KLBinaryAnimParser::removeAnimation(const std::string& key)
{
    if (!_animations)
        return;
    Ref* anim = _animations->objectForKey(key);
    if (!anim)
        return;
    anim->retain();
    _animations->removeObjectForKey(key);
    _animationList->removeObject(anim);
    anim->release();
}

void KLBinaryAnimParser::removeAllAnimations()
{
    if (_animations)
        _animations->removeAllObjects();
    if (_animationList) {
        while (_animationList->count() > 0)
            _animationList->removeObject(_animationList->getObjectAtIndex(_animationList->count() - 1));
    }
}

} // namespace kiln::extension::skeleton
