#include "kiln/renderer/TextureCache.h"

#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/platform/NinePatchImageParser.h"
#include "kiln/renderer/DefaultTexture.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureContext.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace kiln {

namespace {

std::atomic<uint32_t> gDefaultTextureName { 0 };
std::atomic<int32_t> gRequestCounter { 0 };

// Main-thread time one frame may spend uploading asynchronously loaded textures.
constexpr std::chrono::milliseconds kUploadBudgetPerFrame { 4 };

} // namespace

struct TextureCache::AsyncStruct {
    std::string filename;
    Callback callback;
    int32_t requestId = 0;
    Image* image = nullptr;
    Image* imageAlpha = nullptr;
    Texture2D::PixelFormat pixelFormat = Texture2D::PixelFormat::AUTO;
    bool loadSuccess = false;

    ~AsyncStruct()
    {
        if (image)
            image->release();
        if (imageAlpha)
            imageAlpha->release();
    }
};

// The default texture's GL name is only good while the cache that made it holds it.
static void forgetDefaultTexture(const std::unordered_map<std::string, Texture2D*>& textures)
{
    auto it = textures.find(TextureCache::kDefaultTextureKey);
    if (it == textures.end() || !it->second)
        return;
    uint32_t name = it->second->getName();
    gDefaultTextureName.compare_exchange_strong(name, 0);
}

uint32_t TextureCache::getDefaultTextureName()
{
    return gDefaultTextureName;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    waitForQuit();
    // Requests still outstanding leave the upload callback scheduled: take it back so
    // that the scheduler never calls into a destroyed cache.
    if (_scheduledOn && _asyncRefCount > 0)
        _scheduledOn->unschedule(KL_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
    // Requests that never completed: each sits in _asyncStructQueue exactly once.
    for (AsyncStruct* request : _asyncStructQueue)
        delete request;
    forgetDefaultTexture(_textures);
    for (auto& entry : _textures)
        entry.second->release();
}

Scheduler* TextureCache::scheduler() const
{
    return _scheduler ? _scheduler : texture_context::scheduler();
}

std::string TextureCache::getDescription() const
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "<TextureCache | Number of textures = %d>",
        static_cast<int>(_textures.size()));
    return buffer;
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    if (auto it = _textures.find(path); it != _textures.end() && it->second)
        return it->second;

    Texture2D* texture = nullptr;
    auto* image = new Image();
    if (image->initWithImageFile(path)) {
        texture = new Texture2D();
        if (texture->initWithImage(image)) {
            _textures[path] = texture;
            if (image->getFileType() == Image::Format::ETC && *kEtcAlphaSuffix) {
                auto* alphaImage = new Image();
                if (alphaImage->initWithImageFile(path + kEtcAlphaSuffix)) {
                    auto* alphaTexture = new Texture2D();
                    if (alphaTexture->initWithImage(alphaImage))
                        texture->setAlphaTexture(alphaTexture);
                    alphaTexture->release();
                }
                alphaImage->release();
            }
            parseNinePatchImage(image, texture, path);
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    if (!texture && path != kDefaultTextureKey)
        return getTextureForKey(kDefaultTextureKey);
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    if (auto it = _textures.find(key); it != _textures.end() && it->second)
        return it->second;
    if (image && _textures.find(key) == _textures.end()) {
        auto* texture = new Texture2D();
        if (texture->initWithImage(image)) {
            _textures[key] = texture;
            return texture;
        }
        texture->release();
    }
    if (_failureHook)
        _failureHook(key);
    return addImage(kDefaultTextureKey);
}

void TextureCache::addDefaultTexture()
{
    auto* image = new Image();
    if (image->initWithImageData(defaultTexturePng(), static_cast<ssize_t>(defaultTexturePngSize()))) {
        if (Texture2D* texture = addImage(image, kDefaultTextureKey))
            gDefaultTextureName = texture->getName();
    }
    image->release();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

std::string TextureCache::getTextureFilePath(Texture2D* texture) const
{
    for (const auto& entry : _textures)
        if (entry.second == texture)
            return entry.first;
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture)
        return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second != texture)
            continue;
        if (it->first != kDefaultTextureKey) {
            it->second->release();
            _textures.erase(it);
        }
        return;
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    if (key == kDefaultTextureKey)
        return;
    auto it = _textures.find(key);
    if (it == _textures.end())
        return;
    if (it->second)
        it->second->release();
    _textures.erase(it);
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second && it->second->getReferenceCount() == 1 && it->first != kDefaultTextureKey) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    forgetDefaultTexture(_textures);
    for (auto& entry : _textures)
        if (entry.second)
            entry.second->release();
    _textures.clear();
    addDefaultTexture();
}

size_t TextureCache::getTextureMemory(Texture2D* texture)
{
    if (!texture)
        return 0;
    return static_cast<size_t>(texture->getBitsPerPixelForFormat()) * texture->getPixelsWide()
        * texture->getPixelsHigh() / 8;
}

size_t TextureCache::getTotalTextureMemory() const
{
    size_t total = 0;
    for (const auto& entry : _textures)
        total += getTextureMemory(entry.second);
    return total;
}

std::string TextureCache::getCachedTextureInfo(const std::function<bool(const std::string&)>& filter) const
{
    std::string info;
    char buffer[4096];
    unsigned long count = 0, totalBytes = 0;
    for (const auto& entry : _textures) {
        if (filter && !filter(entry.first))
            continue;
        Texture2D* texture = entry.second;
        const unsigned long bytes = getTextureMemory(texture);
        std::snprintf(buffer, sizeof(buffer), "\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n",
            entry.first.c_str(), static_cast<unsigned long>(texture->getReferenceCount()),
            static_cast<unsigned long>(texture->getName()),
            static_cast<unsigned long>(texture->getPixelsWide()),
            static_cast<unsigned long>(texture->getPixelsHigh()),
            static_cast<long>(texture->getBitsPerPixelForFormat()), bytes / 1024);
        info += buffer;
        ++count;
        totalBytes += bytes;
    }
    std::snprintf(buffer, sizeof(buffer), "TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
        static_cast<long>(count), totalBytes / 1024, totalBytes / (1024.0 * 1024.0));
    info += buffer;
    return info;
}

void TextureCache::parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path)
{
    if (!image || !texture || !NinePatchImageParser::isNinePatchImage(path))
        return;
    const Rect frame(0, 0, static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    NinePatchImageParser parser(image, frame, false);
    texture->addSpriteFrameCapInset(nullptr, parser.parseCapInset());
}

// ---- asynchronous loading --------------------------------------------------------

TextureCache::AsyncHandle TextureCache::addImageAsync(const std::string& path, const Callback& callback)
{
    if (auto it = _textures.find(path); it != _textures.end() && it->second) {
        if (callback)
            callback(it->second);
        return {};
    }
    if (path.empty() || !FileUtils::getInstance()->isFileExist(path)) {
        if (callback)
            callback(nullptr);
        return {};
    }
    if (!_loadingThread) {
        {
            std::lock_guard<std::mutex> lock(_requestMutex);
            _needQuit = false;
        }
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImage, this);
    }
    if (_asyncRefCount == 0) {
        _scheduledOn = scheduler();
        if (_scheduledOn)
            _scheduledOn->schedule(KL_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this, 0,
                KL_REPEAT_FOREVER, 0, false);
    }
    ++_asyncRefCount;
    auto* request = new AsyncStruct();
    request->filename = path;
    request->callback = callback;
    request->requestId = gRequestCounter++;
    request->image = new Image();
    request->pixelFormat = Texture2D::getDefaultAlphaPixelFormat();
    _asyncStructQueue.push_back(request);
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(request);
    }
    _sleepCondition.notify_one();
    return { request, request->requestId };
}

void TextureCache::unbindImageAsync(const AsyncHandle& handle)
{
    if (!handle.request)
        return;
    for (AsyncStruct* request : _asyncStructQueue)
        if (request->requestId == handle.requestId)
            request->callback = nullptr;
}

void TextureCache::unbindAllImageAsync()
{
    for (AsyncStruct* request : _asyncStructQueue)
        request->callback = nullptr;
}

void TextureCache::loadImage()
{
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_requestMutex);
            _sleepCondition.wait(lock, [this] { return _needQuit || !_requestQueue.empty(); });
            if (_needQuit)
                break;
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }
        request->loadSuccess = request->image->initWithImageFileThreadSafe(request->filename);
        if (request->loadSuccess && request->image->getFileType() == Image::Format::ETC && *kEtcAlphaSuffix) {
            const std::string alphaPath = request->filename + kEtcAlphaSuffix;
            if (FileUtils::getInstance()->isFileExist(alphaPath)) {
                request->imageAlpha = new Image();
                request->imageAlpha->initWithImageFileThreadSafe(alphaPath);
            }
        }
        std::lock_guard<std::mutex> lock(_responseMutex);
        _responseQueue.push_back(request);
    }
}

void TextureCache::addImageAsyncCallBack(float)
{
    // Uploads run on the main thread, so they are spread over frames: this frame takes
    // the responses that were there when it started, and stops early once its upload
    // budget is spent (always after at least one). The rest wait for the next frame, in
    // order, so a burst of large pictures cannot stall the frame loop.
    const auto start = std::chrono::steady_clock::now();
    size_t pending;
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        pending = _responseQueue.size();
    }
    for (bool first = true; pending > 0; --pending, first = false) {
        if (!first && std::chrono::steady_clock::now() - start > kUploadBudgetPerFrame)
            break;
        AsyncStruct* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(_responseMutex);
            if (_responseQueue.empty())
                break;
            request = _responseQueue.front();
            _responseQueue.pop_front();
            // Both queues are in request order, so the response is the oldest request.
            _asyncStructQueue.pop_front();
        }
        Texture2D* texture = nullptr;
        if (auto it = _textures.find(request->filename); it != _textures.end() && it->second) {
            texture = it->second;
        } else if (request->loadSuccess) {
            auto* created = new Texture2D();
            if (created->initWithImage(request->image, request->pixelFormat)) {
                parseNinePatchImage(request->image, created, request->filename);
                _textures[request->filename] = created;
                texture = created;
                if (request->imageAlpha && request->imageAlpha->getFileType() == Image::Format::ETC) {
                    auto* alphaTexture = new Texture2D();
                    if (alphaTexture->initWithImage(request->imageAlpha, request->pixelFormat))
                        texture->setAlphaTexture(alphaTexture);
                    alphaTexture->release();
                }
            } else {
                // An upload that failed gives no texture rather than one without a GL name.
                created->release();
            }
        }
        if (request->callback)
            request->callback(texture);
        delete request;
        --_asyncRefCount;
    }
    if (_asyncRefCount == 0 && _scheduledOn) {
        _scheduledOn->unschedule(KL_SCHEDULE_SELECTOR(TextureCache::addImageAsyncCallBack), this);
        _scheduledOn = nullptr;
    }
}

void TextureCache::waitForQuit()
{
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _needQuit = true;
    }
    _sleepCondition.notify_one();
    if (_loadingThread) {
        _loadingThread->join();
        _loadingThread.reset();
    }
}

} // namespace kiln
