#include "ostrel/sprite/KLCorvaneLoginUserSprite.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

struct Settings {
    int32_t defaultPixelSize = 0;
    std::string placeholder;
    KLCorvaneLoginUserSprite::PhotoProvider provider;
};

Settings& settings()
{
    static Settings value;
    return value;
}

} // namespace

KLCorvaneLoginUserSprite::KLCorvaneLoginUserSprite()
    : self(std::make_shared<KLCorvaneLoginUserSprite*>(this))
{
}

KLCorvaneLoginUserSprite* KLCorvaneLoginUserSprite::create()
{
    auto* sprite = new KLCorvaneLoginUserSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void KLCorvaneLoginUserSprite::setDefaultPixelSize(int32_t pixels)
{
    settings().defaultPixelSize = pixels;
}

void KLCorvaneLoginUserSprite::setPlaceholderPicture(const std::string& path)
{
    settings().placeholder = path;
}

void KLCorvaneLoginUserSprite::setPhotoProvider(PhotoProvider provider)
{
    settings().provider = std::move(provider);
}

KLCorvaneLoginUserSprite::~KLCorvaneLoginUserSprite()
{
    *self = nullptr;
    request.cancel();
    cancelLoad(photoLoad);
    cancelLoad(placeholderLoad);
}

namespace {
unsigned defaultPixels()
{
    return static_cast<unsigned>(std::max(settings().defaultPixelSize, 0));
}
} // namespace

bool KLCorvaneLoginUserSprite::init()
{
    pixelSize = defaultPixels();
    return Sprite::init();
}

bool KLCorvaneLoginUserSprite::initWithTexture(kiln::Texture2D* texture)
{
    pixelSize = defaultPixels();
    return Sprite::initWithTexture(texture);
}

bool KLCorvaneLoginUserSprite::initWithTexture(kiln::Texture2D* texture, const kiln::Rect& rect)
{
    pixelSize = defaultPixels();
    return Sprite::initWithTexture(texture, rect);
}

bool KLCorvaneLoginUserSprite::initWithTexture(kiln::Texture2D* texture, const kiln::Rect& rect, bool rotated)
{
    pixelSize = defaultPixels();
    return Sprite::initWithTexture(texture, rect, rotated);
}

bool KLCorvaneLoginUserSprite::initWithSpriteFrame(kiln::SpriteFrame* spriteFrame)
{
    pixelSize = defaultPixels();
    return Sprite::initWithSpriteFrame(spriteFrame);
}

bool KLCorvaneLoginUserSprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    pixelSize = defaultPixels();
    return Sprite::initWithSpriteFrameName(spriteFrameName);
}

bool KLCorvaneLoginUserSprite::initWithFile(const std::string& filename)
{
    pixelSize = defaultPixels();
    return Sprite::initWithFile(filename);
}

bool KLCorvaneLoginUserSprite::initWithFile(const std::string& filename, const kiln::Rect& rect)
{
    pixelSize = defaultPixels();
    return Sprite::initWithFile(filename, rect);
}

void KLCorvaneLoginUserSprite::setUser(const std::string& userId_, const kiln::Size& contentSize)
{
    userId = userId_;
    setContentSize(contentSize);
    setTexture(nullptr);
    setScale(1.0f);
    requestPhoto();
}

void KLCorvaneLoginUserSprite::requestPhoto()
{
    if (pixelSize == 0) {
        pixelSize = defaultPixels();
        if (pixelSize == 0) {
            const kiln::Size& size = getContentSize();
            pixelSize = static_cast<unsigned>(std::max(0.0f, std::max(size.width, size.height)));
        }
    }

    if (placeholderShown) {
        photoPath.clear();
    } else if (!settings().placeholder.empty()) {
        showPlaceholder(settings().placeholder);
        placeholderShown = true;
    } else {
        photoPath.clear();
    }

    request.cancel();
    const uint64_t current = ++generation;
    if (!settings().provider) {
        request = Petition::none();
        return;
    }
    const float scale = kiln::Director::getInstance()->getContentScaleFactor();
    const auto pixels = static_cast<unsigned>(std::floor(static_cast<float>(pixelSize) * scale));
    std::weak_ptr<KLCorvaneLoginUserSprite*> weak = self;
    request = settings().provider(
        userId, pixels, [weak, current](const Petition& petition, const std::string& path) {
            auto alive = weak.lock();
            if (!alive || !*alive || (*alive)->generation != current)
                return;
            KLCorvaneLoginUserSprite* sprite = *alive;
            const Error error = petition.getError();
            if (error.isError())
                sprite->finish(error);
            else
                sprite->showPhoto(path);
        });
}

void KLCorvaneLoginUserSprite::showPlaceholder(const std::string& path)
{
    kiln::TextureCache* cache = kiln::Director::getInstance()->getTextureCache();
    cancelLoad(placeholderLoad);
    if (cache->getTextureForKey(path)) {
        setTextureFromFileKeepingSize(path);
        return;
    }
    std::weak_ptr<KLCorvaneLoginUserSprite*> weak = self;
    placeholderLoad = cache->addImageAsync(path, [weak, path](kiln::Texture2D*) {
        auto alive = weak.lock();
        if (!alive || !*alive)
            return;
        KLCorvaneLoginUserSprite* sprite = *alive;
        sprite->placeholderLoad = {};
        // The picture may have arrived first; the placeholder never covers it.
        if (sprite->photoPath.empty())
            sprite->setTextureFromFileKeepingSize(path);
    });
}

void KLCorvaneLoginUserSprite::showPhoto(const std::string& path)
{
    photoPath = path;
    kiln::TextureCache* cache = kiln::Director::getInstance()->getTextureCache();
    cancelLoad(photoLoad);
    cancelLoad(placeholderLoad);
    if (cache->getTextureForKey(path)) {
        applyPhoto();
        return;
    }
    std::weak_ptr<KLCorvaneLoginUserSprite*> weak = self;
    photoLoad = cache->addImageAsync(path, [weak](kiln::Texture2D*) {
        auto alive = weak.lock();
        if (!alive || !*alive)
            return;
        (*alive)->photoLoad = {};
        (*alive)->applyPhoto();
    });
}

void KLCorvaneLoginUserSprite::applyPhoto()
{
    if (setTextureFromFileKeepingSize(photoPath))
        finish(Error());
    else
        finish(Error(kLoadError, 0, kErrorDomain));
}

void KLCorvaneLoginUserSprite::finish(const Error& error)
{
    // Callbacks may replace the user or drop the sprite's last reference.
    retain();
    if (onFinished)
        onFinished(error.isError());
    if (!error.isError()) {
        if (onSuccess)
            onSuccess();
    } else if (onError) {
        onError(error);
    }
    release();
}

bool KLCorvaneLoginUserSprite::setTextureFromFileKeepingSize(const std::string& path)
{
    kiln::Texture2D* texture = kiln::Director::getInstance()->getTextureCache()->addImage(path);
    if (!texture || texture == getTexture())
        return false;
    const kiln::Size old = getContentSize();
    // Initialising again would move the anchor and forget the pixel size; both stay.
    const kiln::Vec2 anchor = getAnchorPoint();
    const unsigned pixels = pixelSize;
    Sprite::initWithTexture(texture);
    pixelSize = pixels;
    setAnchorPoint(anchor);
    const kiln::Size now = getContentSize();
    if (old.width == 0 || old.height == 0 || now.width == 0 || now.height == 0)
        return true;
    setScaleX(getScaleX() * old.width / now.width);
    setScaleY(getScaleY() * old.height / now.height);
    return true;
}

void KLCorvaneLoginUserSprite::cancelLoad(kiln::TextureCache::AsyncHandle& handle)
{
    if (handle.request == nullptr)
        return;
    kiln::Director::getInstance()->getTextureCache()->unbindImageAsync(handle);
    handle = {};
}

} // namespace ostrel
