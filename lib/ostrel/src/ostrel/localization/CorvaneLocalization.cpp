#include "ostrel/localization/CorvaneLocalization.h"

#include "kiln/platform/FileUtils.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/localization/LocalizedString.h"
#include "ostrel/platform/IAppInfo.h"
#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace ostrel {

namespace {

std::mutex languageMutex;
std::string& currentLanguage()
{
    static std::string language = "en";
    return language;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// Entity tags become part of a file name: keep letters, digits and "-" only, so a tag
// can neither leave the folder nor break the "_tag.json" naming.
std::string sanitizeTag(const std::string& raw)
{
    std::string tag = raw;
    replaceAll(tag, "W/", "");
    std::string out;
    for (char c : tag) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
            out += c;
    }
    return out;
}

std::string fileName(const std::string& path)
{
    return fs::path(path).filename().string();
}

} // namespace

const LocalizationEnvironment& LocalizationConfig::environment() const
{
    static const LocalizationEnvironment none;
    const auto found = environments.find(environmentId);
    return found == environments.end() ? none : found->second;
}

CorvaneLocalization::CorvaneLocalization(LocalizationConfig config_)
    : config(std::move(config_))
    , installedFileLocator([](const std::string& name) {
        auto* files = kiln::FileUtils::getInstance();
        return files ? files->fullPathForFilename(name) : std::string();
    })
{
}

CorvaneLocalization::~CorvaneLocalization()
{
    shutdown();
}

void CorvaneLocalization::setup(std::shared_ptr<IHttpClient> client_,
    std::shared_ptr<IDispatcher> mainDispatcher_, std::shared_ptr<IDispatcher> workDispatcher_,
    std::shared_ptr<IAppInfo> platformInfo_, int32_t formatMode, const std::string& directory_)
{
    client = std::move(client_);
    mainDispatcher = std::move(mainDispatcher_);
    workDispatcher = std::move(workDispatcher_);
    platformInfo = std::move(platformInfo_);
    LocalizedString::setFormatMode(formatMode);
    chooseLanguage();
    directory = directory_.empty() ? appDirectories().localData + "/localization/" : directory_;
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    std::error_code ignored;
    fs::create_directories(directory, ignored);
}

void CorvaneLocalization::chooseLanguage()
{
    if (!platformInfo)
        return;
    const std::string language = platformInfo->getLanguage();
    const std::string region = platformInfo->getCountry();
    auto found = config.languageFallbacks.find(language + "-" + region);
    if (found == config.languageFallbacks.end())
        found = config.languageFallbacks.find(language);
    if (found != config.languageFallbacks.end())
        setCurrentLanguage(found->second);
}

void CorvaneLocalization::updateCachePrefix()
{
    std::lock_guard<std::recursive_mutex> lock(fileMutex);
    cachePrefix = directory + config.projectId + "_localization_" + config.platform + "_" + getLanguage()
        + "_" + config.environment().name + "_";
}

std::string CorvaneLocalization::getCachePrefix()
{
    std::lock_guard<std::recursive_mutex> lock(fileMutex);
    return cachePrefix;
}

int32_t CorvaneLocalization::getFailedLoads()
{
    std::lock_guard<std::recursive_mutex> lock(fileMutex);
    return failedLoads;
}

void CorvaneLocalization::setInstalledFileLocator(std::function<std::string(const std::string&)> locator)
{
    installedFileLocator = std::move(locator);
}

void CorvaneLocalization::load()
{
    if (isShutdown() || !workDispatcher)
        return;
    requests.cancelAll(false);
    Petition petition = requests.create();
    std::weak_ptr<CorvaneLocalization> weak = weak_from_this();
    workDispatcher->dispatch([weak, petition]() mutable {
        auto self = weak.lock();
        if (!self || petition.isOver())
            return;
        self->gaveUp = false;
        self->updateCachePrefix();
        self->loadCached();
        self->download();
        petition.finish();
    });
}

bool CorvaneLocalization::readDocument(
    const std::string& path, AttrDictionary& document, std::string& error) const
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = text.find_first_not_of(" \t\r\n");
    const size_t bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const auto start = text.find_first_not_of(" \t\r\n", bom);
    if (first == std::string::npos || start == std::string::npos || text[start] != '{') {
        error = "not a JSON object";
        return false;
    }
    AttrDictionary parsed;
    JsonAttrParser parser;
    if (!parser.parse(text.substr(start), parsed)) {
        error = parser.getError();
        return false;
    }
    for (const auto& entry : parsed) {
        if (!entry.second || entry.second->getType() != AttrType::Dictionary) {
            error = "member \"" + entry.first + "\" is not a dictionary";
            return false;
        }
    }
    document = std::move(parsed);
    return true;
}

void CorvaneLocalization::loadCached()
{
    std::lock_guard<std::recursive_mutex> lock(fileMutex);
    std::string path = findCachedFile();
    const bool cached = !path.empty();
    if (!cached)
        path = installedFileLocator
            ? installedFileLocator(config.installedDirectory + getLanguage() + ".json")
            : "";
    if (path.empty())
        return;

    auto document = std::make_shared<AttrDictionary>();
    std::string error;
    if (readDocument(path, *document, error)) {
        apply(document);
        return;
    }
    OSTREL_LOG_WARNING("Localisation file %s unusable: %s", fileName(path).c_str(), error.c_str());
    if (!cached)
        return; // an installed file does not change; retrying cannot help
    std::error_code ignored;
    fs::remove(path, ignored);
    if (failedLoads > 2) {
        // The server keeps sending a file that cannot be used: asking again would only
        // bring the same body back. The game goes on with an empty document, once, and
        // the next load() tries again.
        if (!gaveUp.exchange(true))
            apply(std::make_shared<AttrDictionary>());
        return;
    }
    ++failedLoads;
    if (!appliedOnce)
        loadCached();
    download();
}

void CorvaneLocalization::apply(std::shared_ptr<AttrDictionary> document)
{
    if (!mainDispatcher || isShutdown())
        return;
    appliedOnce = true;
    Petition petition = requests.create();
    mainDispatcher->dispatch([document, petition]() mutable {
        if (petition.isOver())
            return;
        LocalizationTable& table = LocalizationTable::defaultInstance();
        for (const auto& group : *document) {
            for (const auto& entry : group.second->asDictionary()) {
                if (!entry.second || entry.second->getType() != AttrType::Value)
                    continue;
                std::string key = entry.first;
                for (const auto& [from, to] : keyReplacements())
                    replaceAll(key, from, to);
                std::string text = entry.second->asValue().getString();
                for (const auto& [from, to] : textReplacements())
                    replaceAll(text, from, to);
                table.set(key, text, "");
            }
        }
        petition.finish();
        localizationsLoaded.emit();
    });
}

std::string CorvaneLocalization::downloadAddress() const
{
    std::string address = config.downloadAddress;
    const LocalizationEnvironment& environment = config.environment();
    replaceAll(address, "<PROJ>", config.projectId);
    replaceAll(address, "<PLAT>", config.platform);
    replaceAll(address, "<LANG>", getLanguage());
    replaceAll(address, "<ENV>", environment.name);
    replaceAll(address, "<KEY>", environment.accessKey);
    return address;
}

void CorvaneLocalization::download()
{
    if (!client || isShutdown() || gaveUp || config.downloadAddress.empty())
        return;
    HttpRequest request(downloadAddress(), HttpRequest::GET);
    const std::string tag = cachedEntityTag();
    const LocalizationEnvironment& environment = config.environment();
    if (!tag.empty())
        request.addHeader(
            "If-None-Match", std::string(isCachedEntityTagStrong() ? "" : "W/") + "\"" + tag + "\"");
    else if (environment.sendReferer)
        request.addHeader("Referer", environment.referer);

    Petition petition = requests.create();
    std::weak_ptr<CorvaneLocalization> weak = weak_from_this();
    Petition transfer
        = client->request(request, [weak, petition](const HttpResponse& response, Petition& own) mutable {
              auto self = weak.lock();
              if (self && !petition.isCancelled() && !own.isCancelled())
                  self->onDownloaded(response);
              petition.finish();
          });
    petition.setChild(transfer);
}

void CorvaneLocalization::onDownloaded(const HttpResponse& response)
{
    if (response.hasError() || response.getStatus() == 304)
        return;
    const std::string rawTag = response.getHeader("Etag");
    const bool weak = rawTag.rfind("W/", 0) == 0;
    const std::string tag = sanitizeTag(rawTag);

    std::lock_guard<std::recursive_mutex> lock(fileMutex);
    if (tag.empty()) {
        OSTREL_LOG_WARNING("Localisation download without a usable entity tag; not cached");
        return;
    }
    const std::string oldPath = findCachedFile();
    const std::string oldTag = cachedEntityTag();
    const bool oldStrong = isCachedEntityTagStrong();
    if (!oldTag.empty() && oldTag == tag && oldStrong == !weak)
        return;

    const std::string path = cachePrefix + (weak ? "weak_" : "") + tag + ".json";
    // Written beside the target and renamed, so a failed write never leaves half a file
    // under the cache name.
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const Data& body = response.getBody();
        out.write(
            reinterpret_cast<const char*>(body.getBytes()), static_cast<std::streamsize>(body.getSize()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            OSTREL_LOG_WARNING("Localisation file could not be stored");
            return;
        }
    }
    std::error_code renameError;
    fs::rename(partial, path, renameError);
    if (renameError) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return;
    }
    if (!oldPath.empty() && oldPath != path) {
        std::error_code ignored;
        fs::remove(oldPath, ignored);
    }
    loadCached();
}

void CorvaneLocalization::setLanguage(const std::string& code)
{
    const auto found = config.languageFallbacks.find(code);
    if (found != config.languageFallbacks.end() && found->second != getLanguage())
        setCurrentLanguage(found->second);
}

std::string CorvaneLocalization::getLanguage()
{
    std::lock_guard<std::mutex> lock(languageMutex);
    return currentLanguage();
}

void CorvaneLocalization::setCurrentLanguage(const std::string& language)
{
    std::lock_guard<std::mutex> lock(languageMutex);
    currentLanguage() = language;
}

std::string CorvaneLocalization::findCachedFile()
{
    std::lock_guard<std::recursive_mutex> lock(fileMutex);
    if (cachePrefix.empty())
        return std::string();
    std::vector<std::string> matches;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        if (it->path().extension() == ".json" && path.find(cachePrefix) != std::string::npos)
            matches.push_back(path);
    }
    if (matches.empty())
        return std::string();
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::string CorvaneLocalization::cachedEntityTag()
{
    const std::string name = findCachedFile();
    const size_t underscore = name.rfind('_');
    const size_t dot = name.rfind('.');
    if (name.empty() || underscore == std::string::npos || dot == std::string::npos || dot < underscore)
        return std::string();
    return name.substr(underscore + 1, dot - underscore - 1);
}

bool CorvaneLocalization::isCachedEntityTagStrong()
{
    const std::string name = findCachedFile();
    if (name.empty())
        return true;
    const size_t last = name.rfind('_');
    if (last == std::string::npos)
        return true;
    const std::string head = name.substr(0, last);
    const size_t previous = head.rfind('_');
    return head.substr(previous == std::string::npos ? 0 : previous + 1) != "weak";
}

const std::vector<std::pair<std::string, std::string>>& CorvaneLocalization::keyReplacements()
{
    static const std::vector<std::pair<std::string, std::string>> replacements { { "\xEF\xBB\xBF", "" } };
    return replacements;
}

const std::vector<std::pair<std::string, std::string>>& CorvaneLocalization::textReplacements()
{
    static const std::vector<std::pair<std::string, std::string>> replacements {
        { "\\n", "\n" },
        { "%@", "%s" },
        { "$@", "$s" },
        { "\\u200e", "\xE2\x80\x8E" },
    };
    return replacements;
}

void CorvaneLocalization::onShutdown()
{
    if (client)
        client->shutdown();
    if (mainDispatcher)
        mainDispatcher->shutdown();
    if (workDispatcher)
        workDispatcher->shutdown();
    requests.cancelAll(false);
}

} // namespace ostrel
