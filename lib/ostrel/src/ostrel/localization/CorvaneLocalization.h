#pragma once

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/Signal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

class AttrDictionary;
class IAppInfo;

// One deployment of the localisation backend. The access key is a deployment secret:
// it comes from configuration and is never logged.
struct LocalizationEnvironment {
    std::string name;
    std::string accessKey;
    std::string referer;
    bool sendReferer = false;
};

// What the application configures before the services start.
struct LocalizationConfig {
    std::string projectId;
    std::map<std::string, LocalizationEnvironment> environments;
    std::string environmentId;
    std::string platform;
    // Folder of the translation files installed with the program ("<lang>.json").
    std::string installedDirectory;
    // Device locale identifier ("es-MX", "zh") -> translation language.
    std::map<std::string, std::string> languageFallbacks;
    int32_t formatMode = 1;
    // Address template with <PROJ>, <PLAT>, <LANG>, <ENV> and <KEY> placeholders.
    std::string downloadAddress;

    const LocalizationEnvironment& environment() const;
};

// The localisation service: chooses the language from the device locale, fills the
// process-wide translation table from a downloaded translation file cached on disk
// (else the installed one) and refreshes that file from the backend, conditionally on
// its entity tag.
// Threads: load, setLanguage and shutdown on the main thread; files are read and
// parsed on the work dispatcher, HTTP answers arrive on the client's thread, and the
// table is written only by the apply task on the main-thread dispatcher. The file
// state (prefix, failure count) is guarded by one mutex.
class CorvaneLocalization : public BaseService<CorvaneLocalization>,
                            public std::enable_shared_from_this<CorvaneLocalization>,
                            public Service {
public:
    // Emitted on the main thread each time a translation file has been applied.
    static inline PrioritizedSignal<> localizationsLoaded;

    explicit CorvaneLocalization(LocalizationConfig config = {});
    ~CorvaneLocalization() override;

    // The folder of downloaded files defaults to "<local data>/localization/".
    void setup(std::shared_ptr<IHttpClient> client, std::shared_ptr<IDispatcher> mainDispatcher,
        std::shared_ptr<IDispatcher> workDispatcher, std::shared_ptr<IAppInfo> platformInfo,
        int32_t formatMode, const std::string& directory = {});
    void chooseLanguage();
    void updateCachePrefix();

    void load();
    void loadCached();
    void download();
    // Copies every text of the document into the default context on the main thread,
    // then emits localizationsLoaded.
    void apply(std::shared_ptr<AttrDictionary> document);

    void setLanguage(const std::string& code);
    static std::string getLanguage();
    static void setCurrentLanguage(const std::string& language);

    std::string findCachedFile();
    std::string cachedEntityTag();
    bool isCachedEntityTagStrong();
    // The download address with its placeholders filled (it carries the access key).
    std::string downloadAddress() const;

    std::string getCachePrefix();
    const std::string& getDirectory() const { return directory; }
    int32_t getFailedLoads();

    // Locates an installed file by its relative name; defaults to the engine's file
    // utilities. Returns "" when the file is not found.
    void setInstalledFileLocator(std::function<std::string(const std::string&)> locator);

    static const std::vector<std::pair<std::string, std::string>>& keyReplacements();
    static const std::vector<std::pair<std::string, std::string>>& textReplacements();

protected:
    void onShutdown() override;

private:
    bool readDocument(const std::string& path, AttrDictionary& document, std::string& error) const;
    void onDownloaded(const HttpResponse& response);

    LocalizationConfig config;
    std::shared_ptr<IHttpClient> client;
    std::shared_ptr<IDispatcher> mainDispatcher;
    std::shared_ptr<IDispatcher> workDispatcher;
    std::shared_ptr<IAppInfo> platformInfo;
    std::string directory;
    std::string cachePrefix;
    PetitionRegistry requests;
    int32_t failedLoads = 0;
    // Whether a document was handed to the table, so a failed cached file falls back to
    // the installed one without reading the table off the main thread.
    std::atomic<bool> appliedOnce { false };
    // Set once too many cached files failed during one load(): the empty document has
    // been applied and nothing more is downloaded until the next load().
    std::atomic<bool> gaveUp { false };
    std::recursive_mutex fileMutex;
    std::function<std::string(const std::string&)> installedFileLocator;
};

} // namespace ostrel
