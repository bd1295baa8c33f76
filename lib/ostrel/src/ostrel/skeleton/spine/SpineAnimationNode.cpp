#include "ostrel/skeleton/spine/SpineAnimationNode.h"

#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ostrel::skeleton::spine {

namespace {

constexpr float kDegrees = 0.017453292f;
// Passes fired for one long step at most: a huge step cannot stall a frame.
constexpr int kMaxPasses = 64;

void multiply(const std::array<float, 6>& p, const std::array<float, 6>& l, std::array<float, 6>& out)
{
    out[0] = p[0] * l[0] + p[2] * l[1];
    out[1] = p[1] * l[0] + p[3] * l[1];
    out[2] = p[0] * l[2] + p[2] * l[3];
    out[3] = p[1] * l[2] + p[3] * l[3];
    out[4] = p[0] * l[4] + p[2] * l[5] + p[4];
    out[5] = p[1] * l[4] + p[3] * l[5] + p[5];
}

// NaN (from extreme keyed colours) reads as 0.
uint8_t channel(float value)
{
    if (!(value > 0.f))
        return 0;
    return value >= 1.f ? 255 : static_cast<uint8_t>(value * 255.f + 0.5f);
}

} // namespace

float SpineTrackEntry::getAnimationTime() const
{
    const float span = animationEnd - animationStart;
    if (loop && span > 0.f)
        return animationStart + std::fmod(trackTime, span);
    return std::min(animationStart + trackTime, animationEnd);
}

SpineAnimationNode* SpineAnimationNode::create(const SpineModel* model, const SpineMixData* mixData)
{
    auto* node = new SpineAnimationNode();
    if (!node->init(model, mixData)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SpineAnimationNode::init(const SpineModel* model, const SpineMixData* mixData)
{
    if (!model || !kiln::Node::init())
        return false;
    _model = model;
    _mixData = mixData;
    _bones.resize(model->bones.size());
    _slots.resize(model->slots.size());
    _skin = model->getDefaultSkin();
    pose();
    return true;
}

SpineTrackEntry* SpineAnimationNode::setAnimation(int track, const std::string& name, bool loop)
{
    if (track != 0)
        return nullptr;
    const SpineAnimation* animation = _model->findAnimation(name);
    if (!animation)
        return nullptr;
    auto entry = std::make_shared<SpineTrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    entry->animationEnd = animation->duration;
    if (_entry && _mixData) {
        entry->mixDuration = _mixData->getMix(_entry->animation, animation);
        if (entry->mixDuration > 0.f) {
            entry->mixingFrom = _entry->animation;
            entry->mixingFromTime = _entry->getAnimationTime();
            entry->mixingFromLoops = _entry->loop;
        }
    }
    _entry = entry;
    pose();
    if (_onStart)
        _onStart(entry.get());
    return _entry == entry ? entry.get() : nullptr;
}

SpineTrackEntry* SpineAnimationNode::getCurrent(int track)
{
    return track == 0 ? _entry.get() : nullptr;
}

void SpineAnimationNode::clearTrack()
{
    _entry.reset();
    pose();
}

bool SpineAnimationNode::setSkin(const std::string& name)
{
    const SpineSkinData* skin = _model->findSkin(name);
    if (!skin)
        return false;
    _skin = skin;
    pose();
    return true;
}

const SpineAttachment* SpineAnimationNode::getSlotAttachment(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < _slots.size()
        ? _slots[static_cast<size_t>(slot)].attachment
        : nullptr;
}

const SpineAttachment* SpineAnimationNode::findAttachment(int slot, const std::string& name) const
{
    if (name.empty())
        return nullptr;
    if (_skin)
        if (const SpineAttachment* found = _skin->find(slot, name))
            return found;
    const SpineSkinData* fallback = _model->getDefaultSkin();
    return fallback && fallback != _skin ? fallback->find(slot, name) : nullptr;
}

void SpineAnimationNode::onEnter()
{
    kiln::Node::onEnter();
    scheduleUpdate();
}

void SpineAnimationNode::update(float dt)
{
    kiln::Node::update(dt);
    if (!_entry || (_updateOnlyWhenVisible && (!isVisible() || !_culledVisible)))
        return;
    const std::shared_ptr<SpineTrackEntry> held = _entry; // listeners may replace it
    SpineTrackEntry& entry = *held;
    dt *= _timeScale;
    if (!std::isfinite(dt))
        return;
    const float span = entry.animationEnd - entry.animationStart;
    const float before = entry.trackTime;
    entry.trackTime += dt;
    if (entry.mixingFrom) {
        entry.mixTime += dt;
        entry.mixingFromTime += dt;
        if (entry.mixTime >= entry.mixDuration)
            entry.mixingFrom = nullptr;
    }
    const float now = entry.getAnimationTime();
    const bool fromStart = entry.animationLast < 0.f;
    const float last = fromStart ? entry.animationStart : entry.animationLast;
    int completions = 0;
    if (entry.loop && span > 0.f) {
        const double wraps = std::floor(entry.trackTime / span) - std::floor(before / span);
        completions = wraps > 0.0 ? static_cast<int>(std::min(wraps, static_cast<double>(kMaxPasses))) : 0;
        if (completions == 0) {
            fireEvents(entry, last, now, fromStart);
        } else {
            fireEvents(entry, last, entry.animationEnd, fromStart);
            for (int pass = 1; pass < completions; ++pass)
                fireEvents(entry, entry.animationStart, entry.animationEnd, true);
            fireEvents(entry, entry.animationStart, now, true);
        }
    } else {
        fireEvents(entry, last, now, fromStart);
        if (!entry.completed && entry.trackTime >= span) {
            entry.completed = true;
            completions = 1;
        }
    }
    if (_entry == held) {
        entry.animationLast = now;
        pose();
    }
    for (int i = 0; i < completions && _entry == held && _onComplete; ++i)
        _onComplete(&entry);
}

void SpineAnimationNode::fireEvents(SpineTrackEntry& entry, float from, float to, bool includeFrom)
{
    for (const SpineTimeline& timeline : entry.animation->timelines) {
        if (timeline.kind != SpineTimeline::Event)
            continue;
        for (size_t k = 0; k < timeline.times.size(); ++k) {
            const float time = timeline.times[k];
            if ((includeFrom ? time < from : time <= from) || time > to)
                continue;
            if (_entry.get() != &entry || !_onEvent)
                return;
            _onEvent(&entry, _model->events[static_cast<size_t>(timeline.events[k])]);
        }
    }
}

void SpineAnimationNode::setToSetupPose()
{
    for (size_t i = 0; i < _bones.size(); ++i) {
        const SpineBoneData& data = _model->bones[i];
        Bone& bone = _bones[i];
        bone.x = data.x;
        bone.y = data.y;
        bone.rotation = data.rotation;
        bone.scaleX = data.scaleX;
        bone.scaleY = data.scaleY;
        bone.shearX = data.shearX;
        bone.shearY = data.shearY;
    }
    for (size_t i = 0; i < _slots.size(); ++i) {
        const SpineSlotData& data = _model->slots[i];
        _slots[i].colour = data.colour;
        _slots[i].attachment = findAttachment(static_cast<int>(i), data.attachment);
    }
}

void SpineAnimationNode::applyAnimation(
    const SpineAnimation& animation, float time, float alpha, bool attachments)
{
    for (const SpineTimeline& timeline : animation.timelines) {
        const size_t keys = timeline.times.size();
        if (keys == 0 || timeline.kind == SpineTimeline::Event)
            continue;
        const auto upper = std::upper_bound(timeline.times.begin(), timeline.times.end(), time);
        const bool beforeFirst = upper == timeline.times.begin();
        const size_t i = beforeFirst ? 0 : static_cast<size_t>(upper - timeline.times.begin()) - 1;
        if (timeline.kind == SpineTimeline::Attachment) {
            if (attachments && !beforeFirst) {
                const auto slot = static_cast<size_t>(timeline.target);
                _slots[slot].attachment = findAttachment(timeline.target, timeline.names[i]);
            }
            continue;
        }
        const size_t stride = SpineTimeline::stride(timeline.kind);
        float value[4] = {};
        float f = 0.f;
        if (!beforeFirst && i + 1 < keys && timeline.times[i + 1] > timeline.times[i])
            f = (time - timeline.times[i]) / (timeline.times[i + 1] - timeline.times[i]);
        for (size_t c = 0; c < stride; ++c) {
            const float a = timeline.values[i * stride + c];
            const float b = i + 1 < keys ? timeline.values[(i + 1) * stride + c] : a;
            value[c] = a + (b - a) * f;
        }
        if (timeline.kind == SpineTimeline::Colour) {
            auto& colour = _slots[static_cast<size_t>(timeline.target)].colour;
            for (size_t c = 0; c < 4; ++c)
                colour[c] += (value[c] - colour[c]) * alpha;
            continue;
        }
        const SpineBoneData& setup = _model->bones[static_cast<size_t>(timeline.target)];
        Bone& bone = _bones[static_cast<size_t>(timeline.target)];
        switch (timeline.kind) {
        case SpineTimeline::Rotate:
            bone.rotation += (setup.rotation + value[0] - bone.rotation) * alpha;
            break;
        case SpineTimeline::Translate:
            bone.x += (setup.x + value[0] - bone.x) * alpha;
            bone.y += (setup.y + value[1] - bone.y) * alpha;
            break;
        case SpineTimeline::Scale:
            bone.scaleX += (setup.scaleX * value[0] - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * value[1] - bone.scaleY) * alpha;
            break;
        case SpineTimeline::Shear:
            bone.shearX += (setup.shearX + value[0] - bone.shearX) * alpha;
            bone.shearY += (setup.shearY + value[1] - bone.shearY) * alpha;
            break;
        default:
            break;
        }
    }
}

void SpineAnimationNode::fadeToSetup(const SpineAnimation& from, const SpineAnimation& to, float alpha)
{
    for (const SpineTimeline& timeline : from.timelines) {
        if (timeline.kind == SpineTimeline::Event || timeline.kind == SpineTimeline::Attachment)
            continue;
        const bool keyedByNext
            = std::any_of(to.timelines.begin(), to.timelines.end(), [&timeline](const SpineTimeline& t) {
                  return t.kind == timeline.kind && t.target == timeline.target;
              });
        if (keyedByNext)
            continue;
        const auto target = static_cast<size_t>(timeline.target);
        if (timeline.kind == SpineTimeline::Colour) {
            auto& colour = _slots[target].colour;
            for (size_t c = 0; c < 4; ++c)
                colour[c] += (_model->slots[target].colour[c] - colour[c]) * alpha;
            continue;
        }
        const SpineBoneData& setup = _model->bones[target];
        Bone& bone = _bones[target];
        switch (timeline.kind) {
        case SpineTimeline::Rotate:
            bone.rotation += (setup.rotation - bone.rotation) * alpha;
            break;
        case SpineTimeline::Translate:
            bone.x += (setup.x - bone.x) * alpha;
            bone.y += (setup.y - bone.y) * alpha;
            break;
        case SpineTimeline::Scale:
            bone.scaleX += (setup.scaleX - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY - bone.scaleY) * alpha;
            break;
        case SpineTimeline::Shear:
            bone.shearX += (setup.shearX - bone.shearX) * alpha;
            bone.shearY += (setup.shearY - bone.shearY) * alpha;
            break;
        default:
            break;
        }
    }
}

void SpineAnimationNode::computeWorld()
{
    for (size_t i = 0; i < _bones.size(); ++i) {
        Bone& bone = _bones[i];
        const float rx = (bone.rotation + bone.shearX) * kDegrees;
        const float ry = (bone.rotation + 90.f + bone.shearY) * kDegrees;
        const std::array<float, 6> local = { std::cos(rx) * bone.scaleX, std::sin(rx) * bone.scaleX,
            std::cos(ry) * bone.scaleY, std::sin(ry) * bone.scaleY, bone.x, bone.y };
        const int parent = _model->bones[i].parent;
        if (parent < 0)
            bone.world = local;
        else
            multiply(_bones[static_cast<size_t>(parent)].world, local, bone.world);
    }
}

void SpineAnimationNode::pose()
{
    setToSetupPose();
    if (_entry) {
        float alpha = 1.f;
        if (_entry->mixingFrom) {
            const float duration = _entry->mixingFrom->duration;
            float time = _entry->mixingFromTime;
            time = _entry->mixingFromLoops && duration > 0.f ? std::fmod(time, duration)
                                                             : std::min(time, duration);
            applyAnimation(*_entry->mixingFrom, time, 1.f, true);
            alpha = _entry->mixDuration > 0.f ? std::min(1.f, _entry->mixTime / _entry->mixDuration) : 1.f;
            fadeToSetup(*_entry->mixingFrom, *_entry->animation, alpha);
        }
        applyAnimation(*_entry->animation, _entry->getAnimationTime(), alpha, true);
    }
    computeWorld();
}

const std::vector<kiln::V3F_C4B_T2F>& SpineAnimationNode::buildGeometry() const
{
    _vertices.clear();
    _indices.clear();
    _runs.clear();
    const kiln::Color3B& tint = getDisplayedColor();
    const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.f;
    const bool premultiplied = _blend.src == 1 && _blend.dst == 771;
    for (size_t s = 0; s < _slots.size(); ++s) {
        const SpineAttachment* attachment = _slots[s].attachment;
        if (!attachment || !attachment->texture)
            continue;
        const auto& world = _bones[static_cast<size_t>(_model->slots[s].bone)].world;
        const auto& c = _slots[s].colour;
        const float alpha = c[3] * opacity;
        const float scale = premultiplied ? alpha : 1.f;
        const kiln::Color4B colour { channel(c[0] * tint.r / 255.f * scale),
            channel(c[1] * tint.g / 255.f * scale), channel(c[2] * tint.b / 255.f * scale), channel(alpha) };

        // Points in the bone, with their texture coordinates.
        std::vector<float> points;
        std::vector<float> uvs;
        std::vector<unsigned short> triangles;
        if (attachment->kind == SpineAttachment::Region) {
            const float hw = attachment->width / 2.f;
            const float hh = attachment->height / 2.f;
            const float r = attachment->rotation * kDegrees;
            const float cosR = std::cos(r);
            const float sinR = std::sin(r);
            const float corners[4][2] = { { -hw, -hh }, { -hw, hh }, { hw, hh }, { hw, -hh } };
            for (const auto& corner : corners) {
                const float x = corner[0] * attachment->scaleX;
                const float y = corner[1] * attachment->scaleY;
                points.push_back(attachment->x + x * cosR - y * sinR);
                points.push_back(attachment->y + x * sinR + y * cosR);
            }
            uvs = { 0.f, 1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 1.f };
            triangles = { 0, 1, 2, 2, 3, 0 };
        } else {
            points = attachment->vertices;
            uvs = attachment->uvs;
            triangles = attachment->triangles;
        }
        const size_t count = points.size() / 2;
        if (_runs.empty() || _runs.back().texture != attachment->texture
            || _runs.back().vertexCount + count > 65535) {
            _runs.push_back({ attachment->texture, _vertices.size(), 0, _indices.size(), 0 });
        }
        Run& run = _runs.back();
        const auto base = static_cast<unsigned short>(run.vertexCount);
        for (size_t v = 0; v < count; ++v) {
            const float x = points[v * 2];
            const float y = points[v * 2 + 1];
            kiln::V3F_C4B_T2F vertex;
            vertex.vertices = kiln::Vec3(
                world[0] * x + world[2] * y + world[4], world[1] * x + world[3] * y + world[5], 0.f);
            vertex.colors = colour;
            vertex.texCoords.u = attachment->u0 + uvs[v * 2] * (attachment->u1 - attachment->u0);
            vertex.texCoords.v = attachment->v0 + uvs[v * 2 + 1] * (attachment->v1 - attachment->v0);
            _vertices.push_back(vertex);
        }
        for (unsigned short index : triangles)
            _indices.push_back(static_cast<unsigned short>(base + index));
        run.vertexCount += count;
        run.indexCount += triangles.size();
    }
    return _vertices;
}

void SpineAnimationNode::draw(kiln::Renderer* renderer, const kiln::Mat4& transform, uint32_t flags)
{
    buildGeometry();
    if (_vertices.empty() || !getGLProgramState()) {
        _culledVisible = true;
        return;
    }
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const auto& vertex : _vertices) {
        minX = std::min(minX, vertex.vertices.x);
        minY = std::min(minY, vertex.vertices.y);
        maxX = std::max(maxX, vertex.vertices.x);
        maxY = std::max(maxY, vertex.vertices.y);
    }
    kiln::Mat4 moved = transform;
    moved.translate(minX, minY, 0.f);
    _culledVisible = renderer->checkVisibility(moved, kiln::Size(maxX - minX, maxY - minY));
    if (!_culledVisible)
        return;
    while (_commands.size() < _runs.size())
        _commands.push_back(std::make_unique<kiln::TrianglesCommand>());
    for (size_t i = 0; i < _runs.size(); ++i) {
        const Run& run = _runs[i];
        kiln::TrianglesCommand::Triangles triangles;
        triangles.verts = _vertices.data() + run.firstVertex;
        triangles.indices = _indices.data() + run.firstIndex;
        triangles.vertCount = static_cast<int>(run.vertexCount);
        triangles.indexCount = static_cast<int>(run.indexCount);
        _commands[i]->init(
            _globalZOrder, run.texture, getGLProgramState(), _blend, triangles, transform, flags);
        renderer->addCommand(_commands[i].get());
        ++_commandsIssued;
    }
}

kiln::Rect SpineAnimationNode::getBoundingBox() const
{
    buildGeometry();
    if (_vertices.empty())
        return kiln::Node::getBoundingBox();
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const auto& vertex : _vertices) {
        minX = std::min(minX, vertex.vertices.x);
        minY = std::min(minY, vertex.vertices.y);
        maxX = std::max(maxX, vertex.vertices.x);
        maxY = std::max(maxY, vertex.vertices.y);
    }
    return getNodeToParentAffineTransform().apply(kiln::Rect(minX, minY, maxX - minX, maxY - minY));
}

} // namespace ostrel::skeleton::spine
