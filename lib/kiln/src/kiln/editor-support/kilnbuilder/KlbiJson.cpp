#include "kiln/editor-support/kilnbuilder/KlbiJson.h"

#include "kiln/editor-support/kilnbuilder/KlbiFormat.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>
#include <map>

namespace kiln::kilnbuilder {

namespace {

using JValue = rapidjson::Value;

const char* const kTypeNames[klbi::kPropertyTypeCount] = { "position", "size", "point", "pointLock",
    "scaleLock", "degrees", "integer", "float", "floatVar", "check", "spriteFrame", "texture", "byte",
    "color3", "color4FVar", "flip", "blendFunc", "fntFile", "text", "fontTTF", "integerLabeled", "block",
    "animation", "klbFile", "string", "blockControl", "floatScale", "floatXY" };

const std::map<std::string, int>& symbols(const std::string& context)
{
    static const std::map<std::string, std::map<std::string, int>> kTables = {
        { "position",
            { { "bottomLeft", 0 }, { "topLeft", 1 }, { "topRight", 2 }, { "bottomRight", 3 },
                { "percent", 4 }, { "scaled", 5 }, { "middleLeft", 6 }, { "middleRight", 7 },
                { "middleTop", 8 }, { "middleBottom", 9 }, { "center", 10 } } },
        { "size",
            { { "absolute", 0 }, { "percent", 1 }, { "relativeContainer", 2 }, { "horizontalPercent", 3 },
                { "verticalPercent", 4 }, { "scaled", 5 } } },
        { "scale", { { "absolute", 0 }, { "multiplyResolution", 1 } } },
        { "target", { { "none", 0 }, { "root", 1 }, { "owner", 2 } } },
        { "easing",
            { { "instant", 0 }, { "linear", 1 }, { "easeIn", 2 }, { "easeOut", 3 }, { "easeInOut", 4 },
                { "elasticIn", 5 }, { "elasticOut", 6 }, { "elasticInOut", 7 }, { "bounceIn", 8 },
                { "bounceOut", 9 }, { "bounceInOut", 10 }, { "backIn", 11 }, { "backOut", 12 },
                { "backInOut", 13 } } },
        { "events",
            { { "touchDown", 1 }, { "dragInside", 2 }, { "dragOutside", 4 }, { "dragEnter", 8 },
                { "dragExit", 16 }, { "touchUpInside", 32 }, { "touchUpOutside", 64 }, { "touchCancel", 128 },
                { "valueChanged", 256 } } },
    };
    static const std::map<std::string, int> kNone;
    auto it = kTables.find(context);
    return it == kTables.end() ? kNone : it->second;
}

// Which symbol table the unsigned field `index` of a property type uses.
std::string fieldContext(int type, size_t index)
{
    if (type == klbi::kPosition && index == 2) {
        return "position";
    }
    if (type == klbi::kSize && index == 2) {
        return "size";
    }
    if ((type == klbi::kScaleLock && index == 2) || (type == klbi::kFloatScale && index == 1)) {
        return "scale";
    }
    if ((type == klbi::kBlock || type == klbi::kBlockControl) && index == 1) {
        return "target";
    }
    if (type == klbi::kBlockControl && index == 2) {
        return "events";
    }
    return {};
}

// Reads the JSON form. Every shape error names the JSON path it was found at
// ("$.root.children[2].animated[0]: ..."); nothing is read from a value of the wrong kind.
class Parser {
public:
    bool fail(const std::string& message)
    {
        if (error.empty()) {
            error = where + ": " + message;
        }
        return false;
    }

    // Appends one step to the JSON path for as long as it lives.
    class Step {
    public:
        Step(Parser& parser, const std::string& step)
            : _parser(parser)
            , _length(parser.where.size())
        {
            parser.where += step;
        }
        Step(Parser& parser, rapidjson::SizeType index)
            : Step(parser, "[" + std::to_string(index) + "]")
        {
        }
        ~Step() { _parser.where.resize(_length); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Parser& _parser;
        size_t _length;
    };

    // The member `key` of object `v`, or null when absent.
    static const JValue* member(const JValue& v, const char* key)
    {
        if (!v.IsObject()) {
            return nullptr;
        }
        auto it = v.FindMember(key);
        return it == v.MemberEnd() ? nullptr : &it->value;
    }

    // The array member `key` of `v`: null without a message when absent (and not
    // `required`), null with a message when present but not an array.
    const JValue* arrayMember(const JValue& v, const char* key, bool required = false)
    {
        const JValue* m = member(v, key);
        if (m == nullptr) {
            if (required) {
                fail(std::string("\"") + key + "\" is missing");
            }
            return nullptr;
        }
        if (!m->IsArray()) {
            Step step(*this, std::string(".") + key);
            fail("must be an array");
            return nullptr;
        }
        return m;
    }

    bool numberMember(const JValue& v, const char* key, double& out)
    {
        const JValue* m = member(v, key);
        if (m == nullptr) {
            return fail(std::string("\"") + key + "\" is missing");
        }
        Step step(*this, std::string(".") + key);
        return number(*m, out);
    }

    bool integer(const JValue& v, const std::string& context, long long& out)
    {
        if (v.IsInt64()) {
            out = v.GetInt64();
            return true;
        }
        if (v.IsString()) {
            const auto& table = symbols(context);
            auto it = table.find(v.GetString());
            if (it != table.end()) {
                out = it->second;
                return true;
            }
        }
        if (v.IsArray() && context == "events") {
            long long bits = 0;
            for (const auto& e : v.GetArray()) {
                long long one = 0;
                if (!integer(e, context, one)) {
                    return false;
                }
                bits |= one;
            }
            out = bits;
            return true;
        }
        return fail("expected an integer" + (context.empty() ? std::string() : " or a " + context + " name"));
    }

    bool number(const JValue& v, double& out)
    {
        if (!v.IsNumber()) {
            return fail("expected a number");
        }
        out = v.GetDouble();
        return true;
    }

    bool fields(const JValue& values, int type, const char* layout, std::vector<KlbiField>& out)
    {
        if (!values.IsArray()) {
            return fail("\"value\" must be an array");
        }
        if (layout == nullptr) {
            // Unknown type (a damaged fixture): take the raw unsigned codes as given.
            for (const auto& v : values.GetArray()) {
                long long n = 0;
                if (!integer(v, {}, n)) {
                    return false;
                }
                out.push_back({ 'x', double(n), {}, -1 });
            }
            return true;
        }
        if (values.Size() != std::strlen(layout)) {
            return fail(std::string("expected ") + std::to_string(std::strlen(layout)) + " values");
        }
        for (rapidjson::SizeType i = 0; i < values.Size(); ++i) {
            const JValue& v = values[i];
            KlbiField f;
            f.kind = layout[i];
            switch (f.kind) {
            case 'f':
                if (v.IsObject() && v.HasMember("value")) {
                    if (!number(v["value"], f.number)) {
                        return false;
                    }
                    long long tag = -1;
                    if (v.HasMember("tag") && !integer(v["tag"], {}, tag)) {
                        return false;
                    }
                    f.floatTag = int(tag);
                } else if (!number(v, f.number)) {
                    return false;
                }
                break;
            case 'u':
            case 'i':
            case 'y': {
                long long n = 0;
                if (!integer(v, fieldContext(type, i), n)) {
                    return false;
                }
                f.number = double(n);
                break;
            }
            case 'b':
                if (!v.IsBool()) {
                    return fail("expected true or false");
                }
                f.number = v.GetBool() ? 1 : 0;
                break;
            case 's':
                if (v.IsObject() && v.HasMember("badIndex") && v["badIndex"].IsUint()) {
                    f.kind = 'x';
                    f.number = v["badIndex"].GetUint();
                    break;
                }
                if (!v.IsString()) {
                    return fail("expected a string");
                }
                f.text = v.GetString();
                break;
            default:
                break;
            }
            out.push_back(std::move(f));
        }
        return true;
    }

    bool propertyType(const JValue& v, int& type)
    {
        if (v.IsInt()) {
            type = v.GetInt();
            return true;
        }
        if (v.IsString()) {
            for (int i = 0; i < klbi::kPropertyTypeCount; ++i) {
                if (std::strcmp(kTypeNames[i], v.GetString()) == 0) {
                    type = i;
                    return true;
                }
            }
        }
        return fail("unknown property type");
    }

    bool properties(const JValue& list, std::vector<KlbiProperty>& out)
    {
        if (!list.IsArray()) {
            return fail("properties must be an array");
        }
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            Step step(*this, i);
            const JValue& p = list[i];
            KlbiProperty prop;
            if (!p.IsObject() || !p.HasMember("type") || !p.HasMember("name") || !p["name"].IsString()) {
                return fail("a property needs \"type\" and \"name\"");
            }
            if (!propertyType(p["type"], prop.type)) {
                return false;
            }
            prop.name = p["name"].GetString();
            if (p.HasMember("platform")) {
                long long platform = 0;
                if (!integer(p["platform"], {}, platform)) {
                    return false;
                }
                prop.platform = int(platform);
            }
            static const JValue kEmpty(rapidjson::kArrayType);
            if (!fields(p.HasMember("value") ? p["value"] : kEmpty, prop.type,
                    klbi::propertyFields(prop.type), prop.value)) {
                return fail("property \"" + prop.name + "\": " + error);
            }
            out.push_back(std::move(prop));
        }
        return true;
    }

    bool node(const JValue& v, KlbiNode& out)
    {
        if (!v.IsObject()) {
            return fail("a node must be an object");
        }
        if (++_depth > kMaxDepth) {
            return fail("nodes nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave { _depth };
        if (v.HasMember("class") && v["class"].IsString()) {
            out.className = v["class"].GetString();
        }
        if (v.HasMember("controller") && v["controller"].IsString()) {
            out.controllerName = v["controller"].GetString();
        }
        if (v.HasMember("member")) {
            const JValue& m = v["member"];
            long long type = 0;
            if (!m.IsObject() || !m.HasMember("target") || !integer(m["target"], "target", type)) {
                return fail("\"member\" needs a \"target\"");
            }
            out.assignType = int(type);
            if (m.HasMember("name") && m["name"].IsString()) {
                out.memberName = m["name"].GetString();
            }
        }
        if (const JValue* animated = arrayMember(v, "animated")) {
            Step animatedStep(*this, ".animated");
            for (rapidjson::SizeType i = 0; i < animated->Size(); ++i) {
                Step entryStep(*this, i);
                const JValue& s = (*animated)[i];
                KlbiNodeSequence seq;
                long long id = 0;
                const JValue* sequence = member(s, "sequence");
                if (sequence == nullptr) {
                    return fail("an animated entry needs a \"sequence\"");
                }
                if (!integer(*sequence, {}, id)) {
                    return false;
                }
                seq.sequenceId = int(id);
                const JValue* tracks = arrayMember(s, "tracks", true);
                if (tracks == nullptr) {
                    return false;
                }
                Step tracksStep(*this, ".tracks");
                for (rapidjson::SizeType j = 0; j < tracks->Size(); ++j) {
                    Step trackStep(*this, j);
                    const JValue& t = (*tracks)[j];
                    KlbiTrack track;
                    const JValue* name = member(t, "name");
                    const JValue* type = member(t, "type");
                    if (name == nullptr || !name->IsString() || type == nullptr) {
                        return fail("a track needs \"name\" and \"type\"");
                    }
                    if (!propertyType(*type, track.type)) {
                        return false;
                    }
                    track.name = name->GetString();
                    const JValue* keyframes = arrayMember(t, "keyframes", true);
                    if (keyframes == nullptr) {
                        return false;
                    }
                    Step keyframesStep(*this, ".keyframes");
                    for (rapidjson::SizeType k = 0; k < keyframes->Size(); ++k) {
                        Step keyStep(*this, k);
                        const JValue& kf = (*keyframes)[k];
                        if (!kf.IsObject()) {
                            return fail("a keyframe must be an object");
                        }
                        KlbiKeyframe key;
                        long long easing = 1;
                        if (!numberMember(kf, "time", key.time)) {
                            return false;
                        }
                        if (const JValue* e = member(kf, "easing")) {
                            Step easingStep(*this, ".easing");
                            if (!integer(*e, "easing", easing)) {
                                return false;
                            }
                        }
                        key.easing = int(easing);
                        if (member(kf, "option") != nullptr && !numberMember(kf, "option", key.option)) {
                            return false;
                        }
                        static const JValue kEmpty(rapidjson::kArrayType);
                        const JValue* value = member(kf, "value");
                        Step valueStep(*this, ".value");
                        if (!fields(value ? *value : kEmpty, track.type, klbi::keyframeFields(track.type),
                                key.value)) {
                            return false;
                        }
                        track.keyframes.push_back(std::move(key));
                    }
                    seq.tracks.push_back(std::move(track));
                }
                out.animated.push_back(std::move(seq));
            }
        }
        if (error.empty() == false) {
            return false;
        }
        if (const JValue* list = member(v, "properties")) {
            Step step(*this, ".properties");
            if (!properties(*list, out.properties)) {
                return false;
            }
        }
        if (const JValue* list = member(v, "extra")) {
            Step step(*this, ".extra");
            if (!properties(*list, out.extraProperties)) {
                return false;
            }
        }
        if (const JValue* children = arrayMember(v, "children")) {
            Step childrenStep(*this, ".children");
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                Step childStep(*this, i);
                KlbiNode child;
                if (!node((*children)[i], child)) {
                    return false;
                }
                out.children.push_back(std::move(child));
            }
        }
        return error.empty();
    }

    bool document(const JValue& v, KlbiDocument& doc)
    {
        const JValue* root = member(v, "root");
        if (root == nullptr) {
            return fail("the document needs a \"root\" node");
        }
        if (const JValue* version = member(v, "version"); version && version->IsInt()) {
            doc.version = version->GetInt();
        }
        if (const JValue* script = member(v, "scriptControlled"); script && script->IsBool()) {
            doc.scriptControlled = script->GetBool();
        }
        if (const JValue* autoPlay = member(v, "autoPlay"); autoPlay && autoPlay->IsInt()) {
            doc.autoPlayId = autoPlay->GetInt();
        }
        if (const JValue* sequences = arrayMember(v, "sequences")) {
            Step sequencesStep(*this, ".sequences");
            for (rapidjson::SizeType i = 0; i < sequences->Size(); ++i) {
                Step sequenceStep(*this, i);
                if (!sequence((*sequences)[i], doc)) {
                    return false;
                }
            }
        }
        if (!error.empty()) {
            return false;
        }
        Step rootStep(*this, ".root");
        return node(*root, doc.root);
    }

    bool sequence(const JValue& s, KlbiDocument& doc)
    {
        KlbiSequence seq;
        const JValue* name = member(s, "name");
        const JValue* id = member(s, "id");
        if (name == nullptr || !name->IsString() || id == nullptr || !id->IsInt()) {
            return fail("a sequence needs \"name\" and \"id\"");
        }
        seq.name = name->GetString();
        seq.id = id->GetInt();
        if (member(s, "duration") != nullptr && !numberMember(s, "duration", seq.duration)) {
            return false;
        }
        if (const JValue* chained = member(s, "chained"); chained && chained->IsInt()) {
            seq.chainedId = chained->GetInt();
        }
        if (const JValue* callbacks = arrayMember(s, "callbacks")) {
            Step callbacksStep(*this, ".callbacks");
            for (rapidjson::SizeType i = 0; i < callbacks->Size(); ++i) {
                Step callbackStep(*this, i);
                const JValue& c = (*callbacks)[i];
                KlbiCallbackKey key;
                long long target = 1;
                const JValue* cname = member(c, "name");
                const JValue* ctarget = member(c, "target");
                if (member(c, "time") == nullptr || cname == nullptr || !cname->IsString()
                    || ctarget == nullptr) {
                    return fail("a callback needs \"time\", \"name\" and \"target\"");
                }
                if (!numberMember(c, "time", key.time)) {
                    return false;
                }
                Step targetStep(*this, ".target");
                if (!integer(*ctarget, "target", target)) {
                    return false;
                }
                key.name = cname->GetString();
                key.target = int(target);
                seq.callbacks.push_back(key);
            }
        }
        if (const JValue* sounds = arrayMember(s, "sounds")) {
            Step soundsStep(*this, ".sounds");
            for (rapidjson::SizeType i = 0; i < sounds->Size(); ++i) {
                Step soundStep(*this, i);
                const JValue& c = (*sounds)[i];
                KlbiSoundKey key;
                const JValue* file = member(c, "file");
                if (member(c, "time") == nullptr || file == nullptr || !file->IsString()) {
                    return fail("a sound needs \"time\" and \"file\"");
                }
                if (!numberMember(c, "time", key.time)) {
                    return false;
                }
                key.file = file->GetString();
                if ((member(c, "pitch") && !numberMember(c, "pitch", key.pitch))
                    || (member(c, "pan") && !numberMember(c, "pan", key.pan))
                    || (member(c, "gain") && !numberMember(c, "gain", key.gain))) {
                    return false;
                }
                seq.sounds.push_back(key);
            }
        }
        if (!error.empty()) {
            return false;
        }
        doc.sequences.push_back(std::move(seq));
        return true;
    }

    std::string where = "$";

private:
    static constexpr int kMaxDepth = 512; // the reader refuses more than 256 levels anyway
    int _depth = 0;

public:
    std::string error;
};

// Independent decoder of the format, for the dump mode.
class Decoder {
public:
    Decoder(const std::vector<uint8_t>& bytes)
        : _bytes(bytes)
    {
    }

    bool fail(const std::string& message)
    {
        if (error.empty()) {
            error = message + " at byte " + std::to_string(_pos);
        }
        return false;
    }

    bool bit()
    {
        if (_pos >= _bytes.size()) {
            fail("unexpected end");
            return true; // ends the zero count
        }
        bool b = (_bytes[_pos] >> _bit) & 1u;
        if (++_bit == 8) {
            _bit = 0;
            ++_pos;
        }
        return b;
    }

    uint64_t gamma()
    {
        int zeros = 0;
        while (!bit()) {
            if (++zeros >= 32) {
                fail("integer code too long");
                return 1;
            }
        }
        uint64_t v = 1;
        for (int i = 0; i < zeros; ++i) {
            v = (v << 1) | (bit() ? 1u : 0u);
        }
        if (_bit != 0) {
            _bit = 0;
            ++_pos;
        }
        return v;
    }

    long long u() { return (long long)gamma() - 1; }
    long long i()
    {
        uint64_t v = gamma();
        return (v & 1u) ? (long long)(v / 2) : -(long long)(v / 2);
    }
    int byte()
    {
        if (_pos >= _bytes.size()) {
            fail("unexpected end");
            return 0;
        }
        return _bytes[_pos++];
    }
    KlbiField f()
    {
        int tag = byte();
        if (tag <= 3) {
            static const double kConst[] = { 0, 1, -1, 0.5 };
            return KlbiField::f(kConst[tag]);
        }
        if (tag == 4) {
            return KlbiField::f(double(i()));
        }
        if (_pos + 4 > _bytes.size()) {
            fail("unexpected end");
            return KlbiField::f(0);
        }
        float v;
        std::memcpy(&v, _bytes.data() + _pos, 4);
        _pos += 4;
        return KlbiField::f(v, tag == 5 ? -1 : tag);
    }
    std::string s()
    {
        long long index = u();
        if (index < 0 || size_t(index) >= cache.size()) {
            fail("string index past the string table");
            return {};
        }
        return cache[size_t(index)];
    }
    long long count()
    {
        long long c = u();
        if (c < 0 || c > (long long)(_bytes.size() - std::min(_pos, _bytes.size()))) {
            fail("count larger than the data left");
            return 0;
        }
        return c;
    }

    bool fields(const char* layout, std::vector<KlbiField>& out)
    {
        for (const char* p = layout; *p && error.empty(); ++p) {
            switch (*p) {
            case 'f':
                out.push_back(f());
                break;
            case 'u':
                out.push_back(KlbiField::u(u()));
                break;
            case 'i':
                out.push_back(KlbiField::i(i()));
                break;
            case 's':
                out.push_back(KlbiField::s(s()));
                break;
            case 'y':
                out.push_back(KlbiField::y(byte()));
                break;
            case 'b':
                out.push_back(KlbiField::b(byte() != 0));
                break;
            default:
                break;
            }
        }
        return error.empty();
    }

    bool property(KlbiProperty& p)
    {
        p.type = int(u());
        p.name = s();
        p.platform = byte();
        const char* layout = klbi::propertyFields(p.type);
        if (layout == nullptr) {
            return fail("unknown property type " + std::to_string(p.type));
        }
        return fields(layout, p.value);
    }

    bool node(KlbiNode& n, bool script, int depth)
    {
        if (depth > 256) {
            return fail("nodes nested too deeply");
        }
        n.className = s();
        if (script) {
            n.controllerName = s();
        }
        n.assignType = int(u());
        if (n.assignType != 0) {
            n.memberName = s();
        }
        for (long long a = count(); a > 0 && error.empty(); --a) {
            KlbiNodeSequence seq;
            seq.sequenceId = int(u());
            for (long long t = count(); t > 0 && error.empty(); --t) {
                KlbiTrack track;
                track.name = s();
                track.type = int(u());
                for (long long k = count(); k > 0 && error.empty(); --k) {
                    KlbiKeyframe key;
                    key.time = f().number;
                    key.easing = int(u());
                    if (klbi::easingHasOption(key.easing)) {
                        key.option = f().number;
                    }
                    fields(klbi::keyframeFields(track.type), key.value);
                    track.keyframes.push_back(std::move(key));
                }
                seq.tracks.push_back(std::move(track));
            }
            n.animated.push_back(std::move(seq));
        }
        long long regular = count();
        long long extra = count();
        for (long long p = 0; p < regular + extra && error.empty(); ++p) {
            KlbiProperty prop;
            if (!property(prop)) {
                return false;
            }
            (p < regular ? n.properties : n.extraProperties).push_back(std::move(prop));
        }
        for (long long c = count(); c > 0 && error.empty(); --c) {
            KlbiNode child;
            if (!node(child, script, depth + 1)) {
                return false;
            }
            n.children.push_back(std::move(child));
        }
        return error.empty();
    }

    bool document(KlbiDocument& doc)
    {
        if (_bytes.size() < 4 || std::memcmp(_bytes.data(), "iblk", 4) != 0) {
            return fail("not a klbi file");
        }
        _pos = 4;
        doc.version = int(u());
        doc.scriptControlled = byte() != 0;
        for (long long c = count(); c > 0 && error.empty(); --c) {
            int hi = byte();
            int lo = byte();
            size_t len = size_t(hi * 256 + lo);
            if (_pos + len > _bytes.size()) {
                return fail("unexpected end");
            }
            cache.emplace_back(reinterpret_cast<const char*>(_bytes.data() + _pos), len);
            _pos += len;
        }
        for (long long c = count(); c > 0 && error.empty(); --c) {
            KlbiSequence seq;
            seq.duration = f().number;
            seq.name = s();
            seq.id = int(u());
            seq.chainedId = int(i());
            for (long long k = count(); k > 0 && error.empty(); --k) {
                KlbiCallbackKey key;
                key.time = f().number;
                key.name = s();
                key.target = int(u());
                seq.callbacks.push_back(key);
            }
            for (long long k = count(); k > 0 && error.empty(); --k) {
                KlbiSoundKey key;
                key.time = f().number;
                key.file = s();
                key.pitch = f().number;
                key.pan = f().number;
                key.gain = f().number;
                seq.sounds.push_back(key);
            }
            doc.sequences.push_back(std::move(seq));
        }
        doc.autoPlayId = int(i());
        return error.empty() && node(doc.root, doc.scriptControlled, 0);
    }

    std::vector<std::string> cache;
    std::string error;

private:
    const std::vector<uint8_t>& _bytes;
    size_t _pos = 0;
    int _bit = 0;
};

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeFields(Writer& w, const std::vector<KlbiField>& fields)
{
    w.StartArray();
    for (const auto& f : fields) {
        switch (f.kind) {
        case 'f':
            if (f.floatTag > 4) {
                w.StartObject();
                w.Key("value");
                w.Double(f.number);
                w.Key("tag");
                w.Int(f.floatTag);
                w.EndObject();
            } else {
                w.Double(f.number);
            }
            break;
        case 's':
            w.String(f.text.c_str());
            break;
        case 'b':
            w.Bool(f.number != 0);
            break;
        default:
            w.Int64((long long)f.number);
            break;
        }
    }
    w.EndArray();
}

void writeProperties(Writer& w, const std::vector<KlbiProperty>& props)
{
    w.StartArray();
    for (const auto& p : props) {
        w.StartObject();
        w.Key("type");
        w.String(p.type >= 0 && p.type < klbi::kPropertyTypeCount ? kTypeNames[p.type] : "?");
        w.Key("name");
        w.String(p.name.c_str());
        if (p.platform != 0) {
            w.Key("platform");
            w.Int(p.platform);
        }
        w.Key("value");
        writeFields(w, p.value);
        w.EndObject();
    }
    w.EndArray();
}

void writeNode(Writer& w, const KlbiNode& n, bool script)
{
    w.StartObject();
    w.Key("class");
    w.String(n.className.c_str());
    if (script) {
        w.Key("controller");
        w.String(n.controllerName.c_str());
    }
    if (n.assignType != 0) {
        w.Key("member");
        w.StartObject();
        w.Key("target");
        w.Int(n.assignType);
        w.Key("name");
        w.String(n.memberName.c_str());
        w.EndObject();
    }
    if (!n.animated.empty()) {
        w.Key("animated");
        w.StartArray();
        for (const auto& s : n.animated) {
            w.StartObject();
            w.Key("sequence");
            w.Int(s.sequenceId);
            w.Key("tracks");
            w.StartArray();
            for (const auto& t : s.tracks) {
                w.StartObject();
                w.Key("name");
                w.String(t.name.c_str());
                w.Key("type");
                w.Int(t.type);
                w.Key("keyframes");
                w.StartArray();
                for (const auto& k : t.keyframes) {
                    w.StartObject();
                    w.Key("time");
                    w.Double(k.time);
                    w.Key("easing");
                    w.Int(k.easing);
                    if (klbi::easingHasOption(k.easing)) {
                        w.Key("option");
                        w.Double(k.option);
                    }
                    w.Key("value");
                    writeFields(w, k.value);
                    w.EndObject();
                }
                w.EndArray();
                w.EndObject();
            }
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
    }
    w.Key("properties");
    writeProperties(w, n.properties);
    if (!n.extraProperties.empty()) {
        w.Key("extra");
        writeProperties(w, n.extraProperties);
    }
    if (!n.children.empty()) {
        w.Key("children");
        w.StartArray();
        for (const auto& c : n.children) {
            writeNode(w, c, script);
        }
        w.EndArray();
    }
    w.EndObject();
}

} // namespace

bool KlbiJson::parse(const std::string& json, KlbiDocument& doc, std::string* error)
{
    rapidjson::Document d;
    d.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (d.HasParseError()) {
        if (error) {
            *error = "malformed JSON at offset " + std::to_string(d.GetErrorOffset());
        }
        return false;
    }
    Parser parser;
    doc = {};
    if (!parser.document(d, doc)) {
        if (error) {
            *error = parser.error;
        }
        return false;
    }
    return true;
}

std::string KlbiJson::write(const KlbiDocument& doc)
{
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("version");
    w.Int(doc.version);
    w.Key("scriptControlled");
    w.Bool(doc.scriptControlled);
    w.Key("autoPlay");
    w.Int(doc.autoPlayId);
    w.Key("sequences");
    w.StartArray();
    for (const auto& s : doc.sequences) {
        w.StartObject();
        w.Key("name");
        w.String(s.name.c_str());
        w.Key("id");
        w.Int(s.id);
        w.Key("duration");
        w.Double(s.duration);
        w.Key("chained");
        w.Int(s.chainedId);
        w.Key("callbacks");
        w.StartArray();
        for (const auto& c : s.callbacks) {
            w.StartObject();
            w.Key("time");
            w.Double(c.time);
            w.Key("name");
            w.String(c.name.c_str());
            w.Key("target");
            w.Int(c.target);
            w.EndObject();
        }
        w.EndArray();
        w.Key("sounds");
        w.StartArray();
        for (const auto& c : s.sounds) {
            w.StartObject();
            w.Key("time");
            w.Double(c.time);
            w.Key("file");
            w.String(c.file.c_str());
            w.Key("pitch");
            w.Double(c.pitch);
            w.Key("pan");
            w.Double(c.pan);
            w.Key("gain");
            w.Double(c.gain);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("root");
    writeNode(w, doc.root, doc.scriptControlled);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool KlbiJson::decode(const std::vector<uint8_t>& bytes, KlbiDocument& doc, std::string* error)
{
    Decoder decoder(bytes);
    doc = {};
    if (!decoder.document(doc)) {
        if (error) {
            *error = decoder.error;
        }
        return false;
    }
    return true;
}

} // namespace kiln::kilnbuilder
