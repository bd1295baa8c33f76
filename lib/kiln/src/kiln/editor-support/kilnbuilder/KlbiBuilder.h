#pragma once

// Writer of ".klbi" layout files, used by the klbi-tool command and by tests that need
// layout files. A document is described with the plain structs below and encoded in
// one call; the string cache is built from every string used, in order of first use,
// so the output is deterministic. Damage options produce malformed files on purpose.
// Not thread-safe per instance; no global state.

#include <cstdint>
#include <string>
#include <vector>

namespace kiln::kilnbuilder {

// One value field. `kind` is a field letter of KlbiFormat.h ('f', 'u', 'i', 's', 'y',
// 'b'), or 'x' for a raw unsigned code written as is (used for bad string indexes).
struct KlbiField {
    char kind = 'f';
    double number = 0;
    std::string text;
    int floatTag = -1; // -1: smallest form; 5 or 7 (or any tag above 4): raw 4-byte form

    static KlbiField f(double v, int tag = -1) { return { 'f', v, {}, tag }; }
    static KlbiField u(long long v) { return { 'u', double(v), {}, -1 }; }
    static KlbiField i(long long v) { return { 'i', double(v), {}, -1 }; }
    static KlbiField s(std::string v) { return { 's', 0, std::move(v), -1 }; }
    static KlbiField y(int v) { return { 'y', double(v), {}, -1 }; }
    static KlbiField b(bool v) { return { 'b', v ? 1.0 : 0.0, {}, -1 }; }
};

struct KlbiKeyframe {
    double time = 0;
    int easing = 1;
    double option = 0;
    std::vector<KlbiField> value;
};

struct KlbiTrack {
    std::string name;
    int type = 0;
    std::vector<KlbiKeyframe> keyframes;
};

struct KlbiNodeSequence {
    int sequenceId = 0;
    std::vector<KlbiTrack> tracks;
};

struct KlbiProperty {
    int type = 0;
    std::string name;
    int platform = 0;
    std::vector<KlbiField> value;
};

struct KlbiNode {
    std::string className = "KLNode";
    std::string controllerName; // written only in script-controlled files
    int assignType = 0;
    std::string memberName;
    std::vector<KlbiNodeSequence> animated;
    std::vector<KlbiProperty> properties;
    std::vector<KlbiProperty> extraProperties;
    std::vector<KlbiNode> children;
    long long claimedChildren = -1; // damage: written as the child count when not -1
};

struct KlbiCallbackKey {
    double time = 0;
    std::string name;
    int target = 1;
};

struct KlbiSoundKey {
    double time = 0;
    std::string file;
    double pitch = 1, pan = 0, gain = 1;
};

struct KlbiSequence {
    double duration = 0;
    std::string name;
    int id = 0;
    int chainedId = -1;
    std::vector<KlbiCallbackKey> callbacks;
    std::vector<KlbiSoundKey> sounds;
};

struct KlbiDocument {
    int version = 5;
    bool scriptControlled = false;
    std::vector<KlbiSequence> sequences;
    int autoPlayId = -1;
    KlbiNode root;
    int versionCodeZeros = 0; // damage: the version as an over-long code of that many zeros
};

class KlbiBuilder {
public:
    // Encodes the document. Returns false with a message in `error` when a value cannot
    // be written (a string over 65 535 bytes, a field that does not fit its type).
    static bool build(const KlbiDocument& doc, std::vector<uint8_t>& out, std::string* error = nullptr);

    // Property helpers for the common types, so that fixtures stay short.
    static KlbiProperty position(const std::string& name, double x, double y, int type = 0);
    static KlbiProperty size(const std::string& name, double w, double h, int type = 0);
    static KlbiProperty integer(const std::string& name, long long v);
    static KlbiProperty floating(const std::string& name, double v);
    static KlbiProperty check(const std::string& name, bool v);
    static KlbiProperty string(const std::string& name, const std::string& v);
    static KlbiProperty raw(int type, const std::string& name, std::vector<KlbiField> value);

    // Bit-level encoders, public for tests and the dump mode's round trips.
    class Writer {
    public:
        void bit(bool b);
        void align();
        void uintCode(uint64_t v); // Elias gamma of v + 1, then aligned
        void sintCode(int64_t v);
        void gammaZeros(int zeros); // a code with that many leading zeros (damage)
        void byte(uint8_t v);
        void floatValue(double v, int tag = -1);
        std::vector<uint8_t> bytes;

    private:
        void gamma(uint64_t v);
        int _bit = 0;
    };
};

} // namespace kiln::kilnbuilder
