#pragma once

#include "kiln/base/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kiln::extension::skeleton {

// One keyframe of a part-track animation. Only x and y are used (for paths); the other
// values of the authoring tool are carried as read.
struct KLAnimFrame {
    uint16_t flags = 0;
    float visibility = 0.f;
    float x = 0.f;
    float y = 0.f;
    float extra1 = 0.f;
    float extra2 = 0.f;
    float extra3 = 0.f;
    float extra4 = 0.f;
    float extra5 = 0.f;
    float extra6 = 0.f;
    int overlay = 0;
};

// One track: one entry per frame; a keyframe lasting n frames is the same pointer n
// times, a null entry hides the part. Owns its distinct frames.
class KLAnimPart {
public:
    KLAnimPart() = default;
    ~KLAnimPart();
    KLAnimPart(const KLAnimPart&) = delete;
    KLAnimPart& operator=(const KLAnimPart&) = delete;

    std::string name;
    int partId = 0;
    std::vector<KLAnimFrame*> frames;
};

// One animation of a part-track file: name, prefix, frame count, labels and its tracks
// (owned). Built by KLBinaryAnimParser; read-only afterwards.
class KLAnimInfo : public Ref {
public:
    KLAnimInfo() = default;
    ~KLAnimInfo() override;

    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getPrefix() const { return _prefix; }
    virtual void setPrefix(const std::string& prefix) { _prefix = prefix; }
    // The stored frame count when positive, else the longest track (0 without tracks).
    virtual int getFrameCount() const;
    virtual int getVersion() const { return _version; }

    std::string getKey() const { return _prefix + "_" + _name; }
    void setFrameCount(int count) { _frameCount = count; }
    void setVersion(int version) { _version = version; }

    std::vector<KLAnimPart*> tracks;
    std::map<int, std::vector<std::string>> labels;
    int reserved = 0;
    float scale = 1.f;

private:
    std::string _name;
    std::string _prefix;
    int _frameCount = 0;
    int _version = 0;
};

} // namespace kiln::extension::skeleton
