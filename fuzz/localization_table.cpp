// Feeds arbitrary bytes to the translation service as its installed table file and runs
// the load the way the program does: read and checked on the work dispatcher, applied to
// the translation table on the main one.
#include "ostrel/dispatch/Dispatcher.h"
#include "ostrel/localization/CorvaneLocalization.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/platform/IAppInfo.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

class FuzzAppInfo : public ostrel::IAppInfo {
public:
    std::string getSeedId() const override { return ""; }
    std::string getAppId() const override { return ""; }
    std::string getVersion() const override { return ""; }
    std::string getShortVersion() const override { return ""; }
    std::string getVersionCode() const override { return ""; }
    std::string getLanguage() const override { return "en"; }
    std::string getCountry() const override { return "US"; }
    std::string getInternalName() const override { return ""; }
};

// Never reaches a network: every request is answered "not modified" at once.
class NoNetworkClient : public ostrel::IHttpClient {
public:
    using ostrel::IHttpClient::request;
    ostrel::Petition request(const ostrel::HttpRequest&, Callback callback) override
    {
        ostrel::Petition petition;
        if (callback)
            callback(ostrel::HttpResponse(304), petition);
        petition.finish();
        return petition;
    }
    void requestSync(const ostrel::HttpRequest&, ostrel::HttpResponse& out) override
    {
        out = ostrel::HttpResponse(304);
    }
    bool cancelAll() override { return false; }

protected:
    void onShutdown() override { }
};

// The table's folder for this process, removed with everything in it at exit.
class ScratchFolder {
public:
    ScratchFolder()
        : _path(std::filesystem::temp_directory_path() / ("fuzz_localization_" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

const std::filesystem::path& folder()
{
    static const ScratchFolder scratch;
    return scratch.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::filesystem::path table = folder() / "en.json";
    {
        std::ofstream out(table, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    std::filesystem::remove_all(folder() / "cache");

    ostrel::LocalizationConfig config;
    config.projectId = "bv";
    config.environments["LOC_ENV_PROD"] = { "prod", "key", "", false };
    config.environmentId = "LOC_ENV_PROD";
    config.platform = "ios";
    config.installedDirectory = "";
    config.languageFallbacks = { { "en", "en" } };
    auto mainDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    auto workDispatcher = std::make_shared<ostrel::Dispatcher>(true);
    auto service = std::make_shared<ostrel::CorvaneLocalization>(config);
    service->setInstalledFileLocator([&](const std::string&) { return table.string(); });
    service->setup(std::make_shared<NoNetworkClient>(), mainDispatcher, workDispatcher,
        std::make_shared<FuzzAppInfo>(), 1, (folder() / "cache").string());
    ostrel::CorvaneLocalization::setCurrentLanguage("en");
    service->load();
    for (int round = 0; round < 4; ++round) {
        workDispatcher->update();
        mainDispatcher->update();
    }
    service.reset();
    ostrel::LocalizationTable::defaultInstance().clear();
    return 0;
}
