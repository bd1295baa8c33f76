#include "ostrel/view/KLDownloadedSprite.h"

#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/extensions/CVActivityIndicator.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"
#include "ostrel/assets/AssetManager.h"
#include "ostrel/service/Services.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <new>

namespace ostrel {

using kiln::extension::CVActivityIndicator;

namespace {

std::mutex& managerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IAssetManager>& managerOverride()
{
    static std::shared_ptr<IAssetManager> manager;
    return manager;
}

KLDownloadedSprite* placeIn(kiln::Node* parent)
{
    KLDownloadedSprite* sprite = KLDownloadedSprite::create();
    if (sprite == nullptr || parent == nullptr)
        return sprite;
    sprite->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    const kiln::Size& size = parent->getContentSize();
    sprite->setPosition(kiln::Vec2(size.width / 2, size.height / 2));
    parent->addChild(sprite);
    return sprite;
}

// The indicator scale that fits it into the parent, never above 1 (0 counts as 1).
float indicatorScaleFor(kiln::Node* parent, int style)
{
    CVActivityIndicator* probe = CVActivityIndicator::create(style);
    if (probe == nullptr || parent == nullptr)
        return 1.0f;
    const kiln::Size own = probe->getContentSize();
    const kiln::Size outer = parent->getContentSize();
    if (own.width <= 0 || own.height <= 0)
        return 1.0f;
    float scale = std::min(outer.width / own.width, outer.height / own.height);
    if (scale > 1.0f || scale == 0.0f)
        scale = 1.0f;
    return scale;
}

} // namespace

void KLDownloadedSprite::setAssetManager(std::shared_ptr<IAssetManager> manager)
{
    std::lock_guard<std::mutex> lock(managerMutex());
    managerOverride() = std::move(manager);
}

std::shared_ptr<IAssetManager> KLDownloadedSprite::getAssetManager()
{
    {
        std::lock_guard<std::mutex> lock(managerMutex());
        if (managerOverride())
            return managerOverride();
    }
    if (!Services::isSetUp())
        return nullptr;
    return Services::getInstance().assetManager;
}

KLDownloadedSprite* KLDownloadedSprite::create()
{
    auto* sprite = new (std::nothrow) KLDownloadedSprite();
    if (sprite == nullptr)
        return nullptr;
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

KLDownloadedSprite* KLDownloadedSprite::createWithImage(
    const std::string& url, Callback loadedCallback, Callback failedCallback)
{
    return createWithImage(url, kiln::Size::ZERO, std::move(loadedCallback), std::move(failedCallback));
}

KLDownloadedSprite* KLDownloadedSprite::createWithImage(
    const std::string& url, const kiln::Size& fit, Callback loadedCallback, Callback failedCallback)
{
    KLDownloadedSprite* sprite = create();
    if (sprite != nullptr)
        sprite->loadImage(url, fit, std::move(loadedCallback), std::move(failedCallback));
    return sprite;
}

KLDownloadedSprite* KLDownloadedSprite::createWithImage(const std::string& url, const kiln::Size& fit,
    float indicatorScale, int indicatorStyle, Callback loadedCallback, Callback failedCallback)
{
    KLDownloadedSprite* sprite = create();
    if (sprite != nullptr)
        sprite->loadImage(
            url, fit, indicatorScale, indicatorStyle, std::move(loadedCallback), std::move(failedCallback));
    return sprite;
}

KLDownloadedSprite* KLDownloadedSprite::createWithSpriteFrame(const std::string& url,
    const std::string& plistBaseName, const std::string& frameName, Callback loadedCallback,
    Callback failedCallback)
{
    return createWithSpriteFrame(url, plistBaseName, frameName, kiln::Size::ZERO, std::move(loadedCallback),
        std::move(failedCallback));
}

KLDownloadedSprite* KLDownloadedSprite::createWithSpriteFrame(const std::string& url,
    const std::string& plistBaseName, const std::string& frameName, const kiln::Size& fit,
    Callback loadedCallback, Callback failedCallback)
{
    KLDownloadedSprite* sprite = create();
    if (sprite != nullptr)
        sprite->loadSpriteFrame(
            url, plistBaseName, frameName, fit, std::move(loadedCallback), std::move(failedCallback));
    return sprite;
}

KLDownloadedSprite* KLDownloadedSprite::createWithSpriteFrame(const std::string& url,
    const std::string& plistBaseName, const std::string& frameName, const kiln::Size& fit,
    float indicatorScale, int indicatorStyle, Callback loadedCallback, Callback failedCallback)
{
    KLDownloadedSprite* sprite = create();
    if (sprite != nullptr)
        sprite->loadSpriteFrame(url, plistBaseName, frameName, fit, indicatorScale, indicatorStyle,
            std::move(loadedCallback), std::move(failedCallback));
    return sprite;
}

KLDownloadedSprite::~KLDownloadedSprite()
{
    reset();
}

bool KLDownloadedSprite::init()
{
    reset();
    return Sprite::init();
}

void KLDownloadedSprite::reset()
{
    ++loadSerial;
    request.cancel();
    request = Petition::none();
    loaded = false;
    showIndicator = true;
    maxSize = kiln::Size::ZERO;
}

void KLDownloadedSprite::loadImage(
    const std::string& url, const kiln::Size& fit, Callback loadedCallback, Callback failedCallback)
{
    maxSize = fit;
    onLoaded = std::move(loadedCallback);
    onFailed = std::move(failedCallback);
    startRequest(url, [this](const std::string& path) { return applyImage(path); });
}

void KLDownloadedSprite::loadImage(const std::string& url, const kiln::Size& fit, float indicatorScale,
    int indicatorStyle, Callback loadedCallback, Callback failedCallback)
{
    loadImage(url, fit, std::move(loadedCallback), std::move(failedCallback));
    if (!loaded)
        showActivityIndicator(indicatorScale, indicatorStyle);
}

void KLDownloadedSprite::loadSpriteFrame(const std::string& url, const std::string& plistBaseName,
    const std::string& frameName, const kiln::Size& fit, Callback loadedCallback, Callback failedCallback)
{
    maxSize = fit;
    onLoaded = std::move(loadedCallback);
    onFailed = std::move(failedCallback);
    startRequest(url, [this, plistBaseName, frameName](const std::string& path) {
        return applySpriteFrame(path, plistBaseName, frameName);
    });
}

void KLDownloadedSprite::loadSpriteFrame(const std::string& url, const std::string& plistBaseName,
    const std::string& frameName, const kiln::Size& fit, float indicatorScale, int indicatorStyle,
    Callback loadedCallback, Callback failedCallback)
{
    loadSpriteFrame(url, plistBaseName, frameName, fit, std::move(loadedCallback), std::move(failedCallback));
    if (!loaded)
        showActivityIndicator(indicatorScale, indicatorStyle);
}

void KLDownloadedSprite::startRequest(
    const std::string& url, std::function<bool(const std::string& path)> apply)
{
    loaded = false;
    request.cancel();
    request = Petition::none();
    const uint64_t serial = ++loadSerial;
    std::shared_ptr<IAssetManager> manager = getAssetManager();
    if (!manager) {
        failed();
        return;
    }
    // A file already present is answered inside download(), before the petition is
    // returned: the serial, not the stored petition, tells which load is current.
    Petition petition = manager->download(
        url,
        [this, serial, apply](Petition& answered, const std::string& path) {
            if (serial != loadSerial)
                return;
            if (!answered.hasError() && apply(path))
                finishLoaded();
            else
                failed();
        },
        [this, serial](Petition&) {
            // Reported whether or not the petition carries an error: without an answer the
            // indicator would spin on.
            if (serial == loadSerial)
                failed();
        },
        1, false, true);
    if (serial == loadSerial)
        request = petition;
}

bool KLDownloadedSprite::applyImage(const std::string& path)
{
    kiln::Texture2D* texture = kiln::Director::getInstance()->getTextureCache()->addImage(path);
    if (texture == nullptr)
        return false;
    setTexture(texture);
    setTextureRect(kiln::Rect(kiln::Vec2::ZERO, texture->getContentSize()));
    return true;
}

bool KLDownloadedSprite::applySpriteFrame(
    const std::string& path, const std::string& plistBaseName, const std::string& frameName)
{
    const std::string plistName = plistBaseName + ".plist";
    std::string plist = plistName;
    const std::filesystem::path beside = std::filesystem::path(path).parent_path() / plistName;
    std::error_code ignored;
    if (!std::filesystem::path(plistName).is_absolute() && std::filesystem::exists(beside, ignored))
        plist = beside.string();
    kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(plist);
    kiln::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    if (frame == nullptr)
        return false;
    setSpriteFrame(frame);
    return true;
}

void KLDownloadedSprite::finishLoaded()
{
    loaded = true;
    removeIndicator();
    const kiln::Size& size = getContentSize();
    if (maxSize.width != 0 && maxSize.height != 0 && size.width > 0 && size.height > 0)
        setScale(std::min(maxSize.height / size.height, maxSize.width / size.width));
    if (onLoaded) {
        Callback callback = onLoaded;
        callback();
    }
}

void KLDownloadedSprite::failed()
{
    if (onFailed) {
        Callback callback = onFailed;
        callback();
    }
}

void KLDownloadedSprite::showActivityIndicator(float scale, int style)
{
    if (!showIndicator || activityIndicator != nullptr)
        return;
    activityIndicator = CVActivityIndicator::create(style);
    if (activityIndicator == nullptr)
        return;
    activityIndicator->setScale(scale);
    addChild(activityIndicator);
    activityIndicator->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    placeIndicator();
}

void KLDownloadedSprite::removeIndicator()
{
    if (activityIndicator == nullptr)
        return;
    activityIndicator->removeFromParentAndCleanup(true);
    activityIndicator = nullptr;
}

void KLDownloadedSprite::placeIndicator()
{
    if (activityIndicator == nullptr)
        return;
    const kiln::Size& size = getContentSize();
    const kiln::Size box = size.width == 0 || size.height == 0 ? maxSize : size;
    const kiln::Vec2 anchor = isIgnoreAnchorPointForPosition() ? kiln::Vec2::ZERO : getAnchorPoint();
    activityIndicator->setPosition(kiln::Vec2((0.5f - anchor.x) * box.width, (0.5f - anchor.y) * box.height));
}

void KLDownloadedSprite::setAnchorPoint(const kiln::Vec2& anchor)
{
    Sprite::setAnchorPoint(anchor);
    placeIndicator();
}

void KLDownloadedSprite::setContentSize(const kiln::Size& size)
{
    Sprite::setContentSize(size);
    placeIndicator();
}

void KLDownloadedSprite::setIgnoreAnchorPointForPosition(bool ignore)
{
    Sprite::setIgnoreAnchorPointForPosition(ignore);
    placeIndicator();
}

KLDownloadedSpriteLoader* KLDownloadedSpriteLoader::loader()
{
    auto* made = new (std::nothrow) KLDownloadedSpriteLoader();
    if (made == nullptr)
        return nullptr;
    made->autorelease();
    return made;
}

kiln::Node* KLDownloadedSpriteLoader::createNode(kiln::Node*, kiln::kilnbuilder::KLBReader*)
{
    return KLDownloadedSprite::create();
}

KLDownloadedSprite* createDownloadedSpriteIn(const std::string& url, kiln::Node* parent, int mode,
    KLDownloadedSprite::Callback onLoaded, KLDownloadedSprite::Callback onFailed)
{
    KLDownloadedSprite* sprite = placeIn(parent);
    if (sprite == nullptr)
        return nullptr;
    const kiln::Size fit = parent != nullptr ? parent->getContentSize() : kiln::Size::ZERO;
    if (mode == 2)
        sprite->loadImage(url, fit, std::move(onLoaded), std::move(onFailed));
    else
        sprite->loadImage(
            url, fit, indicatorScaleFor(parent, mode), mode, std::move(onLoaded), std::move(onFailed));
    return sprite;
}

KLDownloadedSprite* createDownloadedSpriteForUrlIn(const std::string& url, kiln::Node* parent, int mode,
    float indicatorScale, KLDownloadedSprite::Callback onLoaded, KLDownloadedSprite::Callback onFailed)
{
    KLDownloadedSprite* sprite = placeIn(parent);
    if (sprite == nullptr)
        return nullptr;
    if (mode == 2)
        sprite->loadImage(url, kiln::Size::ZERO, std::move(onLoaded), std::move(onFailed));
    else
        sprite->loadImage(
            url, kiln::Size::ZERO, indicatorScale, mode, std::move(onLoaded), std::move(onFailed));
    return sprite;
}

KLDownloadedSprite* createDownloadedFrameSpriteIn(const std::string& url, const std::string& plistBaseName,
    const std::string& frameName, kiln::Node* parent, int mode, KLDownloadedSprite::Callback onLoaded,
    KLDownloadedSprite::Callback onFailed)
{
    KLDownloadedSprite* sprite = placeIn(parent);
    if (sprite == nullptr)
        return nullptr;
    const kiln::Size fit = parent != nullptr ? parent->getContentSize() : kiln::Size::ZERO;
    if (mode == 2)
        sprite->loadSpriteFrame(url, plistBaseName, frameName, fit, std::move(onLoaded), std::move(onFailed));
    else
        sprite->loadSpriteFrame(url, plistBaseName, frameName, fit, indicatorScaleFor(parent, mode), mode,
            std::move(onLoaded), std::move(onFailed));
    return sprite;
}

} // namespace ostrel
