#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"

#include "kiln/editor-support/kilnbuilder/KlbiFormat.h"

#include <cmath>
#include <cstring>
#include <map>

namespace kiln::kilnbuilder {

void KlbiBuilder::Writer::bit(bool b)
{
    if (_bit == 0) {
        bytes.push_back(0);
    }
    if (b) {
        bytes.back() = uint8_t(bytes.back() | (1u << _bit));
    }
    _bit = (_bit + 1) & 7;
}

void KlbiBuilder::Writer::align()
{
    _bit = 0;
}

void KlbiBuilder::Writer::gamma(uint64_t v)
{
    int n = 0;
    while ((v >> (n + 1)) != 0) {
        ++n;
    }
    for (int i = 0; i < n; ++i) {
        bit(false);
    }
    bit(true);
    for (int i = n - 1; i >= 0; --i) {
        bit(((v >> i) & 1u) != 0);
    }
    align();
}

void KlbiBuilder::Writer::uintCode(uint64_t v)
{
    gamma(v + 1);
}

void KlbiBuilder::Writer::sintCode(int64_t v)
{
    // 0, -1, 1, -2, 2 ... are the codes 1, 2, 3, 4, 5 ...
    gamma(v > 0 ? uint64_t(v) * 2 + 1 : uint64_t(-v) * 2 + (v == 0 ? 1 : 0));
}

void KlbiBuilder::Writer::gammaZeros(int zeros)
{
    for (int i = 0; i < zeros; ++i) {
        bit(false);
    }
    bit(true);
    for (int i = 0; i < zeros; ++i) {
        bit(false);
    }
    align();
}

void KlbiBuilder::Writer::byte(uint8_t v)
{
    align();
    bytes.push_back(v);
}

void KlbiBuilder::Writer::floatValue(double v, int tag)
{
    if (tag < 0) {
        if (v == 0) {
            tag = 0;
        } else if (v == 1) {
            tag = 1;
        } else if (v == -1) {
            tag = 2;
        } else if (v == 0.5) {
            tag = 3;
        } else if (std::nearbyint(v) == v && std::fabs(v) < 1e9) {
            tag = 4;
        } else {
            tag = 5;
        }
    }
    byte(uint8_t(tag));
    if (tag == 4) {
        sintCode(int64_t(v));
    } else if (tag > 4) {
        float f = float(v);
        uint8_t raw[4];
        std::memcpy(raw, &f, 4); // little-endian host
        bytes.insert(bytes.end(), raw, raw + 4);
    }
}

namespace {

class Encoder {
public:
    bool fail(const std::string& message)
    {
        if (error.empty()) {
            error = message;
        }
        return false;
    }

    bool str(const std::string& s)
    {
        if (s.size() > 65535) {
            return fail("string longer than 65535 bytes");
        }
        auto it = index.find(s);
        if (it == index.end()) {
            it = index.emplace(s, cache.size()).first;
            cache.push_back(s);
        }
        w.uintCode(it->second);
        return true;
    }

    bool field(const KlbiField& f, char expected)
    {
        char kind = f.kind;
        if (kind != 'x' && expected != 0 && kind != expected) {
            return fail(std::string("field of kind '") + kind + "' where '" + expected + "' is expected");
        }
        switch (kind) {
        case 'f':
            w.floatValue(f.number, f.floatTag);
            return true;
        case 'u':
        case 'x':
            if (f.number < 0) {
                return fail("negative unsigned value");
            }
            w.uintCode(uint64_t(f.number));
            return true;
        case 'i':
            w.sintCode(int64_t(f.number));
            return true;
        case 's':
            return str(f.text);
        case 'y':
            if (f.number < 0 || f.number > 255) {
                return fail("byte out of range");
            }
            w.byte(uint8_t(f.number));
            return true;
        case 'b':
            w.byte(f.number != 0 ? 1 : 0);
            return true;
        default:
            return fail(std::string("unknown field kind '") + kind + "'");
        }
    }

    bool fields(const std::vector<KlbiField>& values, const char* layout)
    {
        // Unknown types take their fields as given, so that bad files can be made.
        if (layout == nullptr) {
            for (const auto& f : values) {
                if (!field(f, 0)) {
                    return false;
                }
            }
            return true;
        }
        if (values.size() != std::strlen(layout)) {
            return fail(std::string("expected ") + std::to_string(std::strlen(layout)) + " value fields");
        }
        for (size_t i = 0; i < values.size(); ++i) {
            if (!field(values[i], layout[i])) {
                return false;
            }
        }
        return true;
    }

    bool property(const KlbiProperty& p)
    {
        w.uintCode(uint64_t(p.type));
        if (!str(p.name)) {
            return false;
        }
        w.byte(uint8_t(p.platform));
        return fields(p.value, klbi::propertyFields(p.type));
    }

    bool node(const KlbiNode& n, bool script)
    {
        if (!str(n.className)) {
            return false;
        }
        if (script && !str(n.controllerName)) {
            return false;
        }
        w.uintCode(uint64_t(n.assignType));
        if (n.assignType != 0 && !str(n.memberName)) {
            return false;
        }
        w.uintCode(n.animated.size());
        for (const auto& seq : n.animated) {
            w.uintCode(uint64_t(seq.sequenceId));
            w.uintCode(seq.tracks.size());
            for (const auto& track : seq.tracks) {
                if (!str(track.name)) {
                    return false;
                }
                w.uintCode(uint64_t(track.type));
                w.uintCode(track.keyframes.size());
                for (const auto& k : track.keyframes) {
                    w.floatValue(k.time);
                    w.uintCode(uint64_t(k.easing));
                    if (klbi::easingHasOption(k.easing)) {
                        w.floatValue(k.option);
                    }
                    if (!fields(k.value, klbi::keyframeFields(track.type))) {
                        return false;
                    }
                }
            }
        }
        w.uintCode(n.properties.size());
        w.uintCode(n.extraProperties.size());
        for (const auto& p : n.properties) {
            if (!property(p)) {
                return false;
            }
        }
        for (const auto& p : n.extraProperties) {
            if (!property(p)) {
                return false;
            }
        }
        w.uintCode(n.claimedChildren >= 0 ? uint64_t(n.claimedChildren) : n.children.size());
        for (const auto& c : n.children) {
            if (!node(c, script)) {
                return false;
            }
        }
        return true;
    }

    bool sequences(const KlbiDocument& doc)
    {
        w.uintCode(doc.sequences.size());
        for (const auto& s : doc.sequences) {
            w.floatValue(s.duration);
            if (!str(s.name)) {
                return false;
            }
            w.uintCode(uint64_t(s.id));
            w.sintCode(s.chainedId);
            w.uintCode(s.callbacks.size());
            for (const auto& c : s.callbacks) {
                w.floatValue(c.time);
                if (!str(c.name)) {
                    return false;
                }
                w.uintCode(uint64_t(c.target));
            }
            w.uintCode(s.sounds.size());
            for (const auto& c : s.sounds) {
                w.floatValue(c.time);
                if (!str(c.file)) {
                    return false;
                }
                w.floatValue(c.pitch);
                w.floatValue(c.pan);
                w.floatValue(c.gain);
            }
        }
        w.sintCode(doc.autoPlayId);
        return true;
    }

    KlbiBuilder::Writer w;
    std::vector<std::string> cache;
    std::map<std::string, size_t> index;
    std::string error;
};

} // namespace

bool KlbiBuilder::build(const KlbiDocument& doc, std::vector<uint8_t>& out, std::string* error)
{
    Encoder body;
    if (!body.sequences(doc) || !body.node(doc.root, doc.scriptControlled)) {
        if (error) {
            *error = body.error;
        }
        return false;
    }
    Writer head;
    for (char c : std::string("iblk")) {
        head.byte(uint8_t(c));
    }
    if (doc.versionCodeZeros > 0) {
        head.gammaZeros(doc.versionCodeZeros);
    } else {
        head.uintCode(uint64_t(doc.version));
    }
    head.byte(doc.scriptControlled ? 1 : 0);
    head.uintCode(body.cache.size());
    for (const auto& s : body.cache) {
        head.byte(uint8_t(s.size() >> 8));
        head.byte(uint8_t(s.size() & 0xFF));
        head.bytes.insert(head.bytes.end(), s.begin(), s.end());
    }
    out = std::move(head.bytes);
    out.insert(out.end(), body.w.bytes.begin(), body.w.bytes.end());
    return true;
}

KlbiProperty KlbiBuilder::position(const std::string& name, double x, double y, int type)
{
    return { klbi::kPosition, name, 0, { KlbiField::f(x), KlbiField::f(y), KlbiField::u(type) } };
}

KlbiProperty KlbiBuilder::size(const std::string& name, double w, double h, int type)
{
    return { klbi::kSize, name, 0, { KlbiField::f(w), KlbiField::f(h), KlbiField::u(type) } };
}

KlbiProperty KlbiBuilder::integer(const std::string& name, long long v)
{
    return { klbi::kInteger, name, 0, { KlbiField::i(v) } };
}

KlbiProperty KlbiBuilder::floating(const std::string& name, double v)
{
    return { klbi::kFloat, name, 0, { KlbiField::f(v) } };
}

KlbiProperty KlbiBuilder::check(const std::string& name, bool v)
{
    return { klbi::kCheck, name, 0, { KlbiField::b(v) } };
}

KlbiProperty KlbiBuilder::string(const std::string& name, const std::string& v)
{
    return { klbi::kString, name, 0, { KlbiField::s(v) } };
}

KlbiProperty KlbiBuilder::raw(int type, const std::string& name, std::vector<KlbiField> value)
{
    return { type, name, 0, std::move(value) };
}

} // namespace kiln::kilnbuilder
