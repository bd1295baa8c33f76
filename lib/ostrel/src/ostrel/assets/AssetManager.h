#pragma once

#include "ostrel/assets/IAssetManager.h"
#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/service/Service.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace ostrel {

class AssetAgingCacheManager;

// Downloads asset files through its own HTTP client into the data folder: a priority
// queue (higher first, the newest first among equals), at most maxParallel transfers at
// once and never two for one file, maxAttempts tries per request, and callbacks on the
// main thread or at once. A file already present answers without a request: the
// downloaded copy, a file the engine's search finds under the same name (one installed
// with the program), or the address itself when it names a local file. Downloads are
// written to a temporary file and renamed into place; ".zip" bundles are verified and
// mounted. Bit 3 of the activity flags is set while downloads run.
// Threads: download and the lifecycle calls from any thread; the queue is worked on
// the work dispatcher, answers arrive on the client's thread. The queue and the running
// map each have a mutex, never held while a callback runs.
class AssetManager : public IAssetManager, public Service, public std::enable_shared_from_this<AssetManager> {
public:
    // Told (HTTP status, address) the first time an address fails for good.
    using FailureObserver = std::function<void(int status, const std::string& address)>;

    AssetManager();
    ~AssetManager() override;

    // The folder defaults to the local data folder.
    void setup(std::shared_ptr<IHttpClient> client, unsigned maxParallel, int maxAttempts,
        std::shared_ptr<IDispatcher> mainDispatcher, std::shared_ptr<IDispatcher> workDispatcher,
        FailureObserver failureObserver, std::string referer, std::string downloadDirectory = {});

    // Finds a file by name the way the engine does (its full path, or empty); the engine's
    // file search by default.
    using FileLocator = std::function<std::string(const std::string& name)>;
    void setFileLocator(FileLocator locator) { fileLocator = std::move(locator); }

    // Files found available are touched in the aging cache (may be empty).
    void setAgingCache(std::shared_ptr<AssetAgingCacheManager> cache) { agingCache = std::move(cache); }

    void cancelAll() override;
    Petition download(const std::string& address, SuccessCallback onSuccess, FailureCallback onFailure,
        int priority, bool forceDownload, bool callbackOnMainThread) override;
    bool isAvailable(const std::string& path) override;
    void pause() override;
    void resume() override;
    bool isPaused() override;

    // The local file name of an address: the last component of its path, without query
    // or fragment. Empty for an address that names no file ("", "." or "..").
    static std::string fileNameOf(const std::string& address);
    std::string localPathOf(const std::string& fileName) const { return downloadDirectory + fileName; }
    // Mounts a ".zip" through the bundle registry: BundleRegistry::Mounted, NotABundle, or
    // Broken (a broken file in the download folder has then been deleted; one elsewhere
    // is left in place).
    int mountIfBundle(const std::string& path);
    // Deletes a downloaded file; false when it could not be deleted.
    bool removeAsset(const std::string& path);
    size_t runningCount();
    size_t pendingCount();

protected:
    void onShutdown() override;

private:
    struct AssetPetition {
        std::string address;
        std::string fileName;
        SuccessCallback onSuccess;
        FailureCallback onFailure;
        int priority = 0;
        Petition petition;
        int attempts = 0;
        bool callbackOnMainThread = false;
    };
    using Request = std::shared_ptr<AssetPetition>;

    // The local file that answers a request without a download, or empty.
    std::string findLocal(const std::string& address, const std::string& fileName, bool forceDownload);
    void enqueue(const Request& request);
    void pump();
    void processQueue();
    // Takes a running slot for the request: false at the limit or while its file is
    // already downloading.
    bool reserve(const Request& request);
    void send(const Request& request);
    void onResponse(const Request& request, const HttpResponse& response, Petition& transfer);
    void finish(const Request& request, bool success, const std::string& path);
    void deliver(bool onMainThread, std::function<void()> completion);
    void removeRunning(const Request& request);

    std::thread::id mainThread;
    unsigned maxParallel = 0;
    int maxAttempts = 1;
    float requestTimeout = 60.0f;
    std::string referer;
    std::shared_ptr<IDispatcher> mainDispatcher;
    std::shared_ptr<IDispatcher> workDispatcher;
    std::shared_ptr<IHttpClient> client;
    FailureObserver failureObserver;
    std::shared_ptr<AssetAgingCacheManager> agingCache;
    FileLocator fileLocator;
    std::mutex queueMutex;
    std::mutex runningMutex;
    PetitionRegistry requests;
    std::string downloadDirectory;
    std::set<std::string> failedAddresses;
    std::list<Request> pending;
    std::map<std::string, Request> running;
    bool paused = false;
};

} // namespace ostrel
