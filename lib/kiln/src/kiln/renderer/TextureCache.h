#pragma once

#include "kiln/base/Ref.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace kiln {

class Image;
class Scheduler;
class Texture2D;

// Every texture loaded from a file, under a string key (the path exactly as given), so a
// picture used by many sprites is decoded and uploaded once. Loads synchronously, or
// asynchronously: a loader thread reads and decodes, and the main thread uploads in a
// per-frame scheduler callback, calling back in request order. Keeps the built-in
// "default.png" fallback, which no removal except removeAllTextures drops (and that one
// adds it back at once). Attaches the separate "@alpha" texture of ETC pictures and
// reads the cap insets of ".9.png" images.
//
// Threads: every public operation, the callback and all GL calls are main-thread only.
// The loader thread only reads files and decodes; it touches the request queue under
// _requestMutex and the response queue under _responseMutex (never both at once).
// The loader thread is joined by waitForQuit and at the latest by the destructor, which
// also frees requests still queued.
class TextureCache : public Ref {
public:
    using Callback = std::function<void(Texture2D*)>;

    // (request, request id); (null, 0) when nothing was queued.
    struct AsyncHandle {
        const void* request = nullptr;
        int32_t requestId = 0;
    };

    static constexpr const char* kDefaultTextureKey = "default.png";
    static constexpr const char* kEtcAlphaSuffix = "@alpha";
    // GL name of the built-in default texture (0 until addDefaultTexture ran), which game
    // code compares against to recognise the fallback.
    static uint32_t getDefaultTextureName();

    TextureCache();
    ~TextureCache() override;

    virtual std::string getDescription() const;

    Texture2D* addImage(const std::string& path);
    Texture2D* addImage(Image* image, const std::string& key);
    void addDefaultTexture();

    virtual AsyncHandle addImageAsync(const std::string& path, const Callback& callback);
    virtual void unbindImageAsync(const AsyncHandle& handle);
    virtual void unbindAllImageAsync();

    Texture2D* getTextureForKey(const std::string& key) const;
    std::string getTextureFilePath(Texture2D* texture) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing else retains (memory-warning purge).
    void removeUnusedTextures();
    void removeAllTextures();

    static size_t getTextureMemory(Texture2D* texture);
    size_t getTotalTextureMemory() const;
    std::string getCachedTextureInfo(const std::function<bool(const std::string&)>& filter = {}) const;

    // Uploads the decoded responses and calls back; scheduled every frame while
    // asynchronous requests are outstanding.
    void addImageAsyncCallBack(float dt);
    // Stops the loader thread and waits for it.
    void waitForQuit();
    void parseNinePatchImage(Image* image, Texture2D* texture, const std::string& path);

    // Told the key of an image that could not become a texture in addImage(image, key).
    void setFailureHook(std::function<void(const std::string&)> hook) { _failureHook = std::move(hook); }
    // The scheduler that runs the upload callback: the director's unless one is set.
    void setScheduler(Scheduler* scheduler) { _scheduler = scheduler; }

    size_t getTextureCount() const { return _textures.size(); }
    bool isLoaderRunning() const { return _loadingThread != nullptr; }

private:
    struct AsyncStruct;

    void loadImage();
    Scheduler* scheduler() const;

    std::function<void(const std::string&)> _failureHook;
    std::unique_ptr<std::thread> _loadingThread;
    std::deque<AsyncStruct*> _asyncStructQueue;
    std::deque<AsyncStruct*> _requestQueue;
    std::deque<AsyncStruct*> _responseQueue;
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::condition_variable _sleepCondition;
    bool _needQuit = false;
    int _asyncRefCount = 0;
    std::unordered_map<std::string, Texture2D*> _textures;
    Scheduler* _scheduler = nullptr;
    Scheduler* _scheduledOn = nullptr; // where the upload callback is scheduled, if it is
};

} // namespace kiln
