#pragma once

#include "ostrel/skeleton/spine/SpineAtlas.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::skeleton::spine {

struct SpineBoneData {
    std::string name;
    int parent = -1; // always before the bone itself
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f; // degrees
    float scaleX = 1.f;
    float scaleY = 1.f;
    float shearX = 0.f; // degrees
    float shearY = 0.f;
};

struct SpineSlotData {
    std::string name;
    int bone = 0;
    std::string attachment; // shown in the setup pose; empty: none
    std::array<float, 4> colour { 1.f, 1.f, 1.f, 1.f };
};

// A picture on a slot: a rectangle (region) or a textured triangle list (mesh) cut from
// an atlas region. The atlas region is looked up once and cached here (main thread).
struct SpineAttachment {
    enum Kind { Region = 0, Mesh = 1 };
    Kind kind = Region;
    std::string name;
    std::string region;
    // Region: the rectangle's centre, rotation and scale in the bone, and its size.
    float x = 0.f;
    float y = 0.f;
    float rotation = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float width = 0.f;
    float height = 0.f;
    // Mesh: (x, y) pairs in the bone, (u, v) pairs over the region (0 to 1), indices.
    std::vector<float> vertices;
    std::vector<float> uvs;
    std::vector<unsigned short> triangles;

    bool resolved = false;
    const SpineAtlas::Region* atlasRegion = nullptr;
    kiln::Texture2D* texture = nullptr; // owned by the atlas
    float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f; // the region on its page
};

struct SpineSkinData {
    std::string name;
    // (slot index, attachment name) → attachment
    std::map<std::pair<int, std::string>, SpineAttachment> attachments;
    const SpineAttachment* find(int slot, const std::string& name) const;
};

struct SpineEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0.f;
    std::string stringValue;
};

// Keys of one property; values are linear between keys and hold before the first and
// after the last. Attachment keys change at their time (step).
struct SpineTimeline {
    enum Kind { Rotate = 0, Translate = 1, Scale = 2, Shear = 3, Attachment = 4, Colour = 5, Event = 6 };
    Kind kind = Rotate;
    int target = 0; // bone (rotate … shear) or slot (attachment, colour); unused by events
    std::vector<float> times;
    std::vector<float> values; // `stride(kind)` per key
    std::vector<std::string> names; // attachment keys; empty name hides the slot
    std::vector<int> events; // event keys: index into the event list

    static size_t stride(Kind kind);
};

struct SpineAnimation {
    std::string name;
    float duration = 0.f;
    std::vector<SpineTimeline> timelines;
};

// The setup pose, skins, events and animations of a skeleton. Immutable once read
// except for the attachments' cached atlas regions, resolved on the main thread.
class SpineModel {
public:
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    int findEvent(const std::string& name) const;
    const SpineAnimation* findAnimation(const std::string& name) const;
    const SpineSkinData* findSkin(const std::string& name) const;
    const SpineSkinData* getDefaultSkin() const { return findSkin("default"); }

    // Looks every region and mesh attachment of every skin up in the atlas once; returns
    // the number that resolved.
    int resolveAttachments(const SpineAtlas& atlas);

    std::vector<SpineBoneData> bones;
    std::vector<SpineSlotData> slots;
    std::vector<SpineSkinData> skins;
    std::vector<SpineEventData> events;
    std::vector<SpineAnimation> animations;
};

// The mix (cross-fade) time between two animations, per ordered pair, with a default.
class SpineMixData {
public:
    explicit SpineMixData(const SpineModel* model)
        : _model(model)
    {
    }
    void setMix(const std::string& from, const std::string& to, float seconds);
    float getMix(const SpineAnimation* from, const SpineAnimation* to) const;
    void setDefaultMix(float seconds) { _defaultMix = seconds; }
    const SpineModel* getModel() const { return _model; }

private:
    const SpineModel* _model;
    float _defaultMix = 0.f;
    std::map<std::pair<const SpineAnimation*, const SpineAnimation*>, float> _mixes;
};

} // namespace ostrel::skeleton::spine
