#include "ostrel/skeleton/adapter/SpineSkeletonData.h"

#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/Texture2D.h"
#include "ostrel/skeleton/spine/SpineAnimationNode.h"
#include "ostrel/skeleton/spine/SpineAtlas.h"
#include "ostrel/skeleton/spine/SpineModel.h"
#include "ostrel/skeleton/spine/SpineModelReader.h"

namespace ostrel::skeleton::adapter {

SpineSkeletonData::SpineSkeletonData(std::unique_ptr<spine::SpineAtlas> atlas,
    std::unique_ptr<spine::SpineModel> model, std::unique_ptr<spine::SpineMixData> mix)
    : _atlas(std::move(atlas))
    , _model(std::move(model))
    , _mix(std::move(mix))
{
    for (const auto& animation : _model->animations)
        for (const auto& timeline : animation.timelines)
            if (timeline.kind == spine::SpineTimeline::Event)
                for (size_t k = 0; k < timeline.times.size(); ++k)
                    _eventIndex[animation.name][_model->events[static_cast<size_t>(timeline.events[k])].name]
                        .push_back(timeline.times[k]);
}

SpineSkeletonData::~SpineSkeletonData() = default;

bool SpineSkeletonData::resolve()
{
    if (!_resolved) {
        _resolved = true;
        _atlas->uploadTextures();
        _anyResolved = _model->resolveAttachments(*_atlas) > 0;
        for (const auto& skin : _model->skins)
            for (const auto& entry : skin.attachments)
                if (!_texture && entry.second.texture)
                    _texture = entry.second.texture;
    }
    return _anyResolved;
}

float SpineSkeletonData::getEventTime(const std::string& animation, const std::string& event) const
{
    const auto byAnimation = _eventIndex.find(animation);
    if (byAnimation == _eventIndex.end())
        return -1.f;
    const auto byName = byAnimation->second.find(event);
    return byName == byAnimation->second.end() || byName->second.empty() ? -1.f : byName->second.front();
}

std::shared_ptr<SpineSkeletonData> loadSpineFiles(const std::string& atlasPath,
    const std::string& skeletonPath, bool binary, float scale, std::string* error)
{
    std::unique_ptr<spine::SpineAtlas> atlas = spine::SpineAtlas::load(atlasPath, error);
    if (!atlas)
        return nullptr;
    std::unique_ptr<spine::SpineModel> model
        = spine::SpineModelReader::readFile(skeletonPath, binary, scale, error);
    if (!model)
        return nullptr;
    auto mix = std::make_unique<spine::SpineMixData>(model.get());
    return std::make_shared<SpineSkeletonData>(std::move(atlas), std::move(model), std::move(mix));
}

std::shared_ptr<SpineSkeletonData> loadSpineData(const std::string& key,
    const std::vector<std::string>& options, int binary, float scale, bool setDefaultMix, float defaultMix,
    std::string* error)
{
    std::shared_ptr<SpineSkeletonData> data
        = loadSpineFiles(key + ".atlas", key + (binary == 1 ? ".skel" : ".json"), binary == 1, scale, error);
    if (!data)
        return nullptr;
    const spine::SpineModel& model = *data->getModel();
    if (setDefaultMix)
        for (const auto& from : model.animations)
            for (const auto& to : model.animations)
                if (&from != &to)
                    data->getMixData()->setMix(from.name, to.name, defaultMix);
    for (const std::string& option : options) {
        if (!model.findAnimation(option)) {
            if (error)
                *error = "no animation " + option;
            return nullptr;
        }
    }
    return data;
}

spine::SpineAnimationNode* createSpineNode(const std::shared_ptr<SpineSkeletonData>& data)
{
    if (!data || !data->resolve())
        return nullptr;
    auto* node = spine::SpineAnimationNode::create(data->getModel(), data->getMixData());
    if (!node)
        return nullptr;
    kiln::Texture2D* texture = data->getTexture();
    node->setGLProgramState(kiln::GLProgramState::getOrCreateWithGLProgramName(
        kiln::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, texture));
    node->setBlendFunc(texture && texture->hasPremultipliedAlpha()
            ? kiln::BlendFunc::ALPHA_PREMULTIPLIED
            : kiln::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    node->setOwner(data);
    return node;
}

} // namespace ostrel::skeleton::adapter
