#include "features/mazeislands/MazeIslandMapView.h"

#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/KLLayerTouchSwallow.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// 2 / the sheet's "metadata" "scale", or 1 when that value is missing, 0, or not a
// positive number (a damaged download).
float backgroundScaleOf(const std::string& plist)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    if (!files->isFileExist(plist))
        return 1.0f;
    const kiln::ValueMap sheet = files->getValueMapFromFile(plist);
    const auto metadata = sheet.find("metadata");
    if (metadata == sheet.end() || metadata->second.getType() != kiln::Value::Type::MAP)
        return 1.0f;
    const kiln::ValueMap& values = metadata->second.asValueMap();
    const auto scale = values.find("scale");
    if (scale == values.end())
        return 1.0f;
    const float value = scale->second.asFloat();
    return std::isfinite(value) && value > 0.0f ? 2.0f / value : 1.0f;
}

} // namespace

MazeIslandMapView* MazeIslandMapView::create(
    const std::string& assetPrefix, const kiln::Vec2& extent, ActionCallback callback)
{
    return kiln::createAutoreleased(new (std::nothrow) MazeIslandMapView(),
        [&](MazeIslandMapView* object) { return object->init(assetPrefix, extent, std::move(callback)); });
}

MazeIslandMapView::~MazeIslandMapView()
{
    if (!backgroundTextureKey.empty()) {
        kiln::TextureCache* cache = kiln::Director::getInstance()->getTextureCache();
        if (kiln::Texture2D* texture = cache->getTextureForKey(backgroundTextureKey))
            cache->removeTexture(texture);
    }
}

bool MazeIslandMapView::init(
    const std::string& assetPrefix, const kiln::Vec2& extent, ActionCallback callback_)
{
    if (!KLLayerPanZoom::init())
        return false;
    callback = std::move(callback_);
    setAnchorPoint(kiln::Vec2::ZERO);
    setPosition(0.0f, 0.0f);
    buildBackground(assetPrefix, extent);
    const kiln::Size& content = getContentSize();
    setPanBoundsRect(kiln::Rect(0.0f, 0.0f, content.width, content.height));

    for (int i = 0; i < kLayerCount; ++i) {
        layers[static_cast<size_t>(i)] = kiln::Node::create();
        addChild(layers[static_cast<size_t>(i)], i);
    }
    touchBlocker = kiln::extension::KLLayerTouchSwallow::create();
    if (touchBlocker != nullptr) {
        touchBlocker->setContentSize(content);
        touchBlocker->setTouchPassThrough(true);
        addChild(touchBlocker, kTouchBlockerDepth);
    }
    return true;
}

void MazeIslandMapView::buildBackground(const std::string& assetPrefix, const kiln::Vec2& extent)
{
    const std::string plist = assetPrefix + kBackgroundSheet + ".plist";
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(plist);
    const kiln::Size visible = kiln::Director::getInstance()->getVisibleSize();

    kiln::Size content(extent.x + visible.width * 0.5f, extent.y + visible.height * 0.5f);
    backgroundScale = 1.0f;
    kiln::SpriteFrame* frame = frames->getSpriteFrameByName(kBackgroundFrame);
    background = frame != nullptr ? kiln::Sprite::createWithSpriteFrame(frame) : nullptr;
    if (background != nullptr && background->getContentSize().width > 0.0f
        && background->getContentSize().height > 0.0f) {
        backgroundScale = backgroundScaleOf(plist);
        if (kiln::Texture2D* texture = background->getTexture())
            backgroundTextureKey
                = kiln::Director::getInstance()->getTextureCache()->getTextureFilePath(texture);
        background->setAnchorPoint(kiln::Vec2::ZERO);
        background->setPosition(0.0f, 0.0f);
        background->setScale(backgroundScale);
        addChild(background);
        content = background->getContentSize() * backgroundScale;
    } else {
        // No picture in the sheet: the map still covers its extent.
        background = nullptr;
    }
    frames->removeSpriteFramesFromFile(plist);
    setContentSize(content);

    // The smallest zoom at which the content still covers the view, never below 0.5.
    float cover = kMinZoomFloor;
    if (content.width > 0.0f && content.height > 0.0f && visible.width > 0.0f && visible.height > 0.0f) {
        const bool relativelyWider = content.width / content.height > visible.width / visible.height;
        cover = relativelyWider ? visible.height / content.height : visible.width / content.width;
    }
    setMinScale(std::max(cover, kMinZoomFloor));
    setMaxScale(kMaxZoom);
}

kiln::Vec2 MazeIslandMapView::toLayerPoint(const kiln::Vec2& point) const
{
    return kiln::Vec2(point.x, getContentSize().height - point.y);
}

void MazeIslandMapView::emitAction(int32_t action, int32_t pathId)
{
    if (callback)
        callback(action, pathId);
}

kiln::Node* MazeIslandMapView::getLayer(int index) const
{
    return index >= 0 && index < kLayerCount ? layers[static_cast<size_t>(index)] : nullptr;
}

void MazeIslandMapView::setCameraMoving(bool moving)
{
    cameraMoving = moving;
    if (touchBlocker != nullptr)
        touchBlocker->setTouchPassThrough(!moving);
}
