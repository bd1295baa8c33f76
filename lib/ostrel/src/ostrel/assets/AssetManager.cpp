#include "ostrel/assets/AssetManager.h"

#include "ostrel/assets/AssetAgingCacheManager.h"
#include "ostrel/assets/BundleRegistry.h"
#include "ostrel/service/ActivityFlags.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/FileHooks.h"
#include "ostrel/util/Log.h"
#include "ostrel/util/PathUtils.h"

#include "kiln/platform/FileUtils.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace ostrel {

AssetManager::AssetManager()
    : mainThread(std::this_thread::get_id())
    , fileLocator([](const std::string& name) {
        auto* files = kiln::FileUtils::getInstance();
        return files ? files->fullPathForFilename(name) : std::string();
    })
{
}

AssetManager::~AssetManager()
{
    shutdown();
}

void AssetManager::setup(std::shared_ptr<IHttpClient> client_, unsigned maxParallel_, int maxAttempts_,
    std::shared_ptr<IDispatcher> mainDispatcher_, std::shared_ptr<IDispatcher> workDispatcher_,
    FailureObserver failureObserver_, std::string referer_, std::string downloadDirectory_)
{
    client = std::move(client_);
    maxParallel = maxParallel_;
    maxAttempts = maxAttempts_ < 1 ? 1 : maxAttempts_;
    mainDispatcher = std::move(mainDispatcher_);
    workDispatcher = std::move(workDispatcher_);
    failureObserver = std::move(failureObserver_);
    referer = std::move(referer_);
    downloadDirectory
        = downloadDirectory_.empty() ? appDirectories().localData : std::move(downloadDirectory_);
    if (!downloadDirectory.empty() && downloadDirectory.back() != '/')
        downloadDirectory += '/';
    std::error_code ignored;
    fs::create_directories(downloadDirectory, ignored);
    // Downloaded bundles are verified, mounted and read through the process-wide registry.
    BundleRegistry::installFileHooks();
}

std::string AssetManager::fileNameOf(const std::string& address)
{
    std::string path = address.substr(0, address.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name == "." || name == "..")
        return std::string();
    return name;
}

bool AssetManager::isAvailable(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error))
        return false;
    // A bundle is usable only once it mounts; a broken one is deleted so that it is
    // fetched again.
    if (mountIfBundle(path) == BundleRegistry::Broken)
        return false;
    if (agingCache)
        agingCache->touch(fs::path(path).filename().string());
    return true;
}

int AssetManager::mountIfBundle(const std::string& path)
{
    const int result = BundleRegistry::instance()->mount(path);
    if (result != BundleRegistry::Broken)
        return result;
    // Only files this manager downloaded are deleted (and so fetched again); a broken
    // bundle elsewhere (installed, or named by a local address) is left where it is.
    const std::string name = fs::path(path).filename().string();
    if (path == localPathOf(name)) {
        OSTREL_LOG_WARNING("Bundle %s is broken; deleted", name.c_str());
        removeAsset(path);
    } else {
        OSTREL_LOG_WARNING("Bundle %s is broken; not used", name.c_str());
    }
    return result;
}

bool AssetManager::removeAsset(const std::string& path)
{
    BundleRegistry::instance()->unmount(path);
    fileLookupCache().forget(path);
    std::error_code error;
    return fs::remove(path, error);
}

Petition AssetManager::download(const std::string& address, SuccessCallback onSuccess,
    FailureCallback onFailure, int priority, bool forceDownload, bool callbackOnMainThread)
{
    if (isShutdown())
        return makeShutdownPetition();
    Petition petition = requests.create();
    auto request = std::make_shared<AssetPetition>();
    request->address = address;
    request->fileName = fileNameOf(address);
    request->onSuccess = std::move(onSuccess);
    request->onFailure = std::move(onFailure);
    request->priority = priority;
    request->petition = petition;
    request->callbackOnMainThread = callbackOnMainThread;

    if (request->fileName.empty()) {
        // Nothing to name the file after (an empty address, or one ending in "/", "." or
        // ".."): fail without a request rather than write outside the folder.
        finish(request, false, {});
        return petition;
    }
    const std::string local = findLocal(request->address, request->fileName, forceDownload);
    if (!local.empty()) {
        finish(request, true, local);
        return petition;
    }
    enqueue(request);
    pump();
    return petition;
}

std::string AssetManager::findLocal(
    const std::string& address, const std::string& fileName, bool forceDownload)
{
    const std::string downloaded = localPathOf(fileName);
    if (forceDownload) {
        // Only the downloaded copy is deleted: files installed with the program stay,
        // and are not used in place of the fresh copy.
        if (isAvailable(downloaded))
            removeAsset(downloaded);
    } else {
        if (isAvailable(downloaded))
            return downloaded;
        // A file installed with the program, or anywhere else the engine's search finds it.
        const std::string found = fileLocator ? fileLocator(fileName) : std::string();
        if (!found.empty() && found != downloaded && isAvailable(found))
            return found;
    }
    // The address itself may name a local file.
    const std::string direct = fileLocator ? fileLocator(address) : std::string();
    if (!direct.empty() && direct != downloaded && isAvailable(direct))
        return direct;
    return std::string();
}

void AssetManager::enqueue(const Request& request)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    auto position = pending.begin();
    while (position != pending.end() && (*position)->priority > request->priority)
        ++position;
    pending.insert(position, request);
}

void AssetManager::pump()
{
    if (isShutdown() || !workDispatcher)
        return;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (paused)
            return;
    }
    if (runningCount() >= maxParallel)
        return;
    std::weak_ptr<AssetManager> weak = weak_from_this();
    workDispatcher->dispatch([weak] {
        if (auto self = weak.lock())
            self->processQueue();
    });
}

void AssetManager::processQueue()
{
    if (isShutdown())
        return;
    std::vector<Request> present;
    std::vector<Request> starting;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (paused)
            return;
        for (auto it = pending.begin(); it != pending.end();) {
            const Request& request = *it;
            if (!request->petition.isPending()) {
                it = pending.erase(it);
            } else if (isAvailable(localPathOf(request->fileName))) {
                present.push_back(request);
                it = pending.erase(it);
            } else if (reserve(request)) {
                starting.push_back(request);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Sent outside the queue lock: a client may answer at once, and the answer can
    // queue a retry.
    for (const auto& request : starting)
        send(request);
    for (const auto& request : present)
        finish(request, true, localPathOf(request->fileName));
}

bool AssetManager::reserve(const Request& request)
{
    std::lock_guard<std::mutex> lock(runningMutex);
    if (running.size() >= maxParallel || running.count(request->fileName))
        return false;
    running[request->fileName] = request;
    setActivityFlag(ActivityFlag::AssetDownloads);
    return true;
}

void AssetManager::send(const Request& request)
{
    HttpRequest http(request->address, HttpRequest::GET);
    http.setTimeout(requestTimeout);
    if (!referer.empty())
        http.addHeader("Referer", referer);
    std::weak_ptr<AssetManager> weak = weak_from_this();
    Petition transfer
        = client->request(http, [weak, request](const HttpResponse& response, Petition& transferPetition) {
              if (auto self = weak.lock())
                  self->onResponse(request, response, transferPetition);
          });
    (void)transfer;
}

void AssetManager::onResponse(const Request& request, const HttpResponse& response, Petition& transfer)
{
    const std::string path = localPathOf(request->fileName);
    bool stored = false;
    if (!transfer.isCancelled() && !response.hasError() && response.getBody().getSize() > 0)
        stored = writeDownloadedFile(response.getBody().getBytes(), response.getBody().getSize(), path);

    if (!request->petition.isPending()) {
        removeRunning(request);
        pump();
        return;
    }
    if (!stored) {
        request->attempts += 1;
        if (request->attempts < maxAttempts) {
            removeRunning(request);
            enqueue(request);
            pump();
            return;
        }
        bool report = false;
        if (!response.isTransient()) {
            std::lock_guard<std::mutex> lock(queueMutex);
            report = failedAddresses.insert(request->address).second;
        }
        if (report && failureObserver)
            failureObserver(response.getStatus(), request->address);
        OSTREL_LOG_WARNING("Asset %s failed after %d attempts (status %d)", request->fileName.c_str(),
            request->attempts, response.getStatus());
    }
    finish(request, stored, path);
}

void AssetManager::finish(const Request& request, bool success, const std::string& path)
{
    std::weak_ptr<AssetManager> weak = weak_from_this();
    deliver(request->callbackOnMainThread, [request, success, path] {
        Petition petition = request->petition;
        if (!petition.isPending())
            return;
        petition.finish();
        if (success) {
            if (request->onSuccess)
                request->onSuccess(petition, path);
        } else if (request->onFailure) {
            request->onFailure(petition);
        }
    });
    removeRunning(request);
    pump();
}

void AssetManager::deliver(bool onMainThread, std::function<void()> completion)
{
    if (!onMainThread || std::this_thread::get_id() == mainThread || !mainDispatcher) {
        completion();
        return;
    }
    mainDispatcher->dispatch(std::move(completion));
}

void AssetManager::removeRunning(const Request& request)
{
    std::lock_guard<std::mutex> lock(runningMutex);
    const auto found = running.find(request->fileName);
    if (found != running.end() && found->second == request)
        running.erase(found);
    if (running.empty())
        clearActivityFlag(ActivityFlag::AssetDownloads);
}

size_t AssetManager::runningCount()
{
    std::lock_guard<std::mutex> lock(runningMutex);
    return running.size();
}

size_t AssetManager::pendingCount()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return pending.size();
}

void AssetManager::pause()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    paused = true;
}

void AssetManager::resume()
{
    bool wasPaused = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        wasPaused = paused;
        paused = false;
    }
    if (wasPaused)
        pump();
}

bool AssetManager::isPaused()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return paused;
}

void AssetManager::cancelAll()
{
    if (client)
        client->cancelAll();
    requests.cancelAll(false);
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        pending.clear();
    }
    std::lock_guard<std::mutex> lock(runningMutex);
    running.clear();
    clearActivityFlag(ActivityFlag::AssetDownloads);
}

void AssetManager::onShutdown()
{
    cancelAll();
    // The services this manager holds for itself go down with it. The dispatchers are
    // shared by every service and shut down by their owner.
    if (client)
        client->shutdown();
    if (agingCache)
        agingCache->shutdown();
}

} // namespace ostrel
