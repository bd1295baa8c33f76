#include "ostrel/skeleton/spine/SpineModel.h"

namespace ostrel::skeleton::spine {

const SpineAttachment* SpineSkinData::find(int slot, const std::string& name) const
{
    const auto found = attachments.find({ slot, name });
    return found == attachments.end() ? nullptr : &found->second;
}

size_t SpineTimeline::stride(Kind kind)
{
    switch (kind) {
    case Rotate:
        return 1;
    case Translate:
    case Scale:
    case Shear:
        return 2;
    case Colour:
        return 4;
    default:
        return 0;
    }
}

int SpineModel::findBone(const std::string& name) const
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int SpineModel::findSlot(const std::string& name) const
{
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int SpineModel::findEvent(const std::string& name) const
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name == name)
            return static_cast<int>(i);
    return -1;
}

const SpineAnimation* SpineModel::findAnimation(const std::string& name) const
{
    for (const auto& animation : animations)
        if (animation.name == name)
            return &animation;
    return nullptr;
}

const SpineSkinData* SpineModel::findSkin(const std::string& name) const
{
    for (const auto& skin : skins)
        if (skin.name == name)
            return &skin;
    return nullptr;
}

int SpineModel::resolveAttachments(const SpineAtlas& atlas)
{
    int found = 0;
    for (auto& skin : skins) {
        for (auto& entry : skin.attachments) {
            SpineAttachment& attachment = entry.second;
            if (!attachment.resolved) {
                attachment.atlasRegion = atlas.findRegion(attachment.region);
                if (const SpineAtlas::Region* region = attachment.atlasRegion) {
                    const SpineAtlas::Page& page = atlas.getPages()[region->page];
                    attachment.texture = page.texture;
                    if (page.width > 0 && page.height > 0) {
                        const float w = static_cast<float>(page.width);
                        const float h = static_cast<float>(page.height);
                        attachment.u0 = region->x / w;
                        attachment.v0 = region->y / h;
                        attachment.u1 = (region->x + region->width) / w;
                        attachment.v1 = (region->y + region->height) / h;
                    }
                }
                attachment.resolved = true;
            }
            if (attachment.texture)
                ++found;
        }
    }
    return found;
}

void SpineMixData::setMix(const std::string& from, const std::string& to, float seconds)
{
    const SpineAnimation* a = _model->findAnimation(from);
    const SpineAnimation* b = _model->findAnimation(to);
    if (a && b)
        _mixes[{ a, b }] = seconds;
}

float SpineMixData::getMix(const SpineAnimation* from, const SpineAnimation* to) const
{
    const auto found = _mixes.find({ from, to });
    return found == _mixes.end() ? _defaultMix : found->second;
}

} // namespace ostrel::skeleton::spine
