#pragma once

#include "ostrel/skeleton/ISkeletonLoader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
class Texture2D;
}

namespace ostrel::skeleton::spine {
class SpineAnimationNode;
class SpineAtlas;
class SpineMixData;
class SpineModel;
} // namespace ostrel::skeleton::spine

namespace ostrel::skeleton::adapter {

// The loaded data of one Spine skeleton, shared by the loader's cache and every runtime
// made from it: the atlas, the skeleton model, the mix data and the index of event times
// by animation and event name. Loaded on any thread; textures are made and attachments
// resolved on the main thread (resolve), and data that has textures is destroyed there.
class SpineSkeletonData : public BaseSkeletonData {
public:
    SpineSkeletonData(std::unique_ptr<spine::SpineAtlas> atlas, std::unique_ptr<spine::SpineModel> model,
        std::unique_ptr<spine::SpineMixData> mix);
    ~SpineSkeletonData() override;

    // Main thread, once: the atlas's textures are made and every attachment is looked up
    // in the atlas. False when no attachment resolves.
    bool resolve();
    // The time of the first `event` of `animation`; -1 when there is none.
    float getEventTime(const std::string& animation, const std::string& event) const;

    spine::SpineAtlas* getAtlas() const { return _atlas.get(); }
    spine::SpineModel* getModel() const { return _model.get(); }
    spine::SpineMixData* getMixData() const { return _mix.get(); }
    kiln::Texture2D* getTexture() const { return _texture; }

private:
    // Destroyed in reverse: the index, the mix data, the model, then the atlas (which
    // drops its textures from the engine's cache when nothing else holds them).
    std::unique_ptr<spine::SpineAtlas> _atlas;
    std::unique_ptr<spine::SpineModel> _model;
    std::unique_ptr<spine::SpineMixData> _mix;
    std::map<std::string, std::map<std::string, std::vector<float>>> _eventIndex;
    kiln::Texture2D* _texture = nullptr;
    bool _resolved = false;
    bool _anyResolved = false;
};

// Reads key + ".atlas" and key + ".skel" (binary 1) or key + ".json" at `scale`; sets the
// mix of every ordered pair of different animations to `defaultMix` when asked; every
// option must name an animation. Null, with `error` set, when anything fails.
std::shared_ptr<SpineSkeletonData> loadSpineData(const std::string& key,
    const std::vector<std::string>& options, int binary, float scale, bool setDefaultMix, float defaultMix,
    std::string* error = nullptr);

// Reads an atlas and a skeleton (binary or JSON) by their own paths; any thread.
std::shared_ptr<SpineSkeletonData> loadSpineFiles(const std::string& atlasPath,
    const std::string& skeletonPath, bool binary, float scale, std::string* error = nullptr);

// Main thread: an animation node over the data (which it keeps alive), drawn with the
// data's texture; null when no attachment of the data resolves against its atlas.
spine::SpineAnimationNode* createSpineNode(const std::shared_ptr<SpineSkeletonData>& data);

} // namespace ostrel::skeleton::adapter
