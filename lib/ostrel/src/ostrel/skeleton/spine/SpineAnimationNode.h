#pragma once

#include "kiln/2d/Node.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/TrianglesCommand.h"
#include "ostrel/skeleton/spine/SpineModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ostrel::skeleton::spine {

// What plays on a track: the animation, its time and the window of it that plays.
// Animation time = animationStart + trackTime (looping: modulo the window's span, not
// looping: at most animationEnd). Events are fired for key times after animationLast.
struct SpineTrackEntry {
    const SpineAnimation* animation = nullptr;
    bool loop = false;
    float trackTime = 0.f;
    float animationStart = 0.f;
    float animationEnd = 0.f;
    float animationLast = -1.f; // below 0: nothing fired yet, keys at the start fire
    // Cross-fade from the animation played before.
    const SpineAnimation* mixingFrom = nullptr;
    float mixingFromTime = 0.f;
    bool mixingFromLoops = false;
    float mixTime = 0.f;
    float mixDuration = 0.f;
    bool completed = false;

    float getAnimationTime() const;
};

// A posed, drawable instance of a Spine skeleton model: one animation track (track 0)
// with cross-fades from the mix data, a time scale, a skin, start, complete and event
// listeners, and every visible attachment drawn in one triangles command per run of
// attachments on the same texture. The model and mix data are not owned and must outlive
// the node. Attachments must have been resolved against the atlas (textures uploaded).
// Main thread only.
class SpineAnimationNode : public kiln::Node {
public:
    using EntryListener = std::function<void(SpineTrackEntry*)>;
    using EventListener = std::function<void(SpineTrackEntry*, const SpineEventData&)>;

    static SpineAnimationNode* create(const SpineModel* model, const SpineMixData* mixData);

    // Track 0 only; null (and the track unchanged) for another track or an unknown name.
    // The start listener is told at once.
    SpineTrackEntry* setAnimation(int track, const std::string& name, bool loop);
    SpineTrackEntry* getCurrent(int track = 0);
    void clearTrack();

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }
    // With the flag the node holds still while hidden or drawn outside the view.
    void setUpdateOnlyWhenVisible(bool flag) { _updateOnlyWhenVisible = flag; }
    bool isUpdateOnlyWhenVisible() const { return _updateOnlyWhenVisible; }
    // False (and the skin unchanged) when the model has no skin of that name.
    bool setSkin(const std::string& name);
    const SpineSkinData* getSkin() const { return _skin; }
    void setStartListener(EntryListener listener) { _onStart = std::move(listener); }
    void setCompleteListener(EntryListener listener) { _onComplete = std::move(listener); }
    void setEventListener(EventListener listener) { _onEvent = std::move(listener); }
    void setBlendFunc(const kiln::BlendFunc& blend) { _blend = blend; }
    const kiln::BlendFunc& getBlendFunc() const { return _blend; }
    // The attachment a slot shows (null: none).
    const SpineAttachment* getSlotAttachment(int slot) const;
    const std::array<float, 4>& getSlotColour(int slot) const
    {
        return _slots[static_cast<size_t>(slot)].colour;
    }
    // World (node space) transform of a bone: a, b, c, d, tx, ty.
    const std::array<float, 6>& getBoneWorld(int bone) const
    {
        return _bones[static_cast<size_t>(bone)].world;
    }

    // On the stage the node advances itself every frame (an owner that drives it
    // unschedules this).
    void onEnter() override;
    void update(float dt) override;
    void draw(kiln::Renderer* renderer, const kiln::Mat4& transform, uint32_t flags) override;
    // The box of every visible attachment, in the parent's space.
    kiln::Rect getBoundingBox() const override;
    // Vertices of the current pose (also what the last draw used).
    const std::vector<kiln::V3F_C4B_T2F>& buildGeometry() const;
    int getCommandsIssued() const { return _commandsIssued; }
    // Whether the last draw found the pose inside the view.
    bool isCulledVisible() const { return _culledVisible; }
    const SpineModel* getModel() const { return _model; }
    // Something the node keeps alive for as long as it lives (the data its model is in).
    void setOwner(std::shared_ptr<void> owner) { _owner = std::move(owner); }
    const std::shared_ptr<void>& getOwner() const { return _owner; }

protected:
    SpineAnimationNode() = default;

private:
    struct Bone {
        float x, y, rotation, scaleX, scaleY, shearX, shearY;
        std::array<float, 6> world;
    };
    struct Slot {
        const SpineAttachment* attachment = nullptr;
        std::array<float, 4> colour;
    };
    struct Run {
        kiln::Texture2D* texture = nullptr;
        size_t firstVertex = 0;
        size_t vertexCount = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
    };

    using kiln::Node::init;
    bool init(const SpineModel* model, const SpineMixData* mixData);
    void setToSetupPose();
    void applyAnimation(const SpineAnimation& animation, float time, float alpha, bool attachments);
    // Properties the animation faded out keys and the next does not go back to the setup
    // pose as the mix advances.
    void fadeToSetup(const SpineAnimation& from, const SpineAnimation& to, float alpha);
    void computeWorld();
    void pose();
    void fireEvents(SpineTrackEntry& entry, float from, float to, bool includeFrom);
    const SpineAttachment* findAttachment(int slot, const std::string& name) const;

    std::shared_ptr<void> _owner;
    const SpineModel* _model = nullptr;
    const SpineMixData* _mixData = nullptr;
    const SpineSkinData* _skin = nullptr;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::shared_ptr<SpineTrackEntry> _entry;
    float _timeScale = 1.f;
    bool _updateOnlyWhenVisible = false;
    EntryListener _onStart;
    EntryListener _onComplete;
    EventListener _onEvent;
    kiln::BlendFunc _blend { 1, 771 };
    mutable std::vector<kiln::V3F_C4B_T2F> _vertices;
    mutable std::vector<unsigned short> _indices;
    mutable std::vector<Run> _runs;
    std::vector<std::unique_ptr<kiln::TrianglesCommand>> _commands;
    int _commandsIssued = 0;
    bool _culledVisible = true;
};

} // namespace ostrel::skeleton::spine
