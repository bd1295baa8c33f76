#include "ostrel/application/KilnBridge.h"

#include "ostrel/dispatch/KLFuncUpdate.h"
#include "ostrel/dispatch/Scheduler.h"
#include "ostrel/service/Services.h"
#include "ostrel/util/KilnUserDefaults.h"

#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/UserDefault.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"

#include <limits>

namespace ostrel {

namespace {

void flushDefaults(bool flush)
{
    if (flush)
        KilnUserDefaults().flush();
}

// The per-frame updater of the services: made once, kept for the process.
KLFuncUpdate* servicesUpdater()
{
    static KLFuncUpdate* const updater = [] {
        auto* made = new KLFuncUpdate();
        made->setFunction([](float delta) {
            if (std::shared_ptr<Scheduler> scheduler = Scheduler::global())
                scheduler->update(delta);
        });
        return made;
    }();
    return updater;
}

} // namespace

float getContentScaleFactor()
{
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    return director ? director->getContentScaleFactor() : 1.0f;
}

uint32_t getTotalFrames()
{
    kiln::Director* director = kiln::Director::getInstanceIfExists();
    return director ? director->getTotalFrames() : 0;
}

std::string getFullPath(const std::string& fileName)
{
    const std::string path = kiln::FileUtils::getInstance()->fullPathForFilename(fileName);
    return path.empty() ? fileName : path;
}

bool isAbsolutePath(const std::string& path)
{
    return kiln::FileUtils::getInstance()->isAbsolutePath(path);
}

void forgetFullPath(const std::string& fileName)
{
    kiln::FileUtils::getInstance()->purgeCachedEntryForFile(fileName);
}

bool fileExists(const std::string& path)
{
    return kiln::FileUtils::getInstance()->isFileExist(path);
}

Data getDataFromFile(const std::string& fileName)
{
    kiln::Data data = kiln::FileUtils::getInstance()->getDataFromFile(fileName);
    ssize_t size = 0;
    if (data.isNull() || data.getSize() <= 0 || data.getSize() > std::numeric_limits<uint32_t>::max())
        return Data();
    unsigned char* bytes = data.takeBuffer(&size);
    return Data::adopt(bytes, static_cast<uint32_t>(size));
}

std::string getTextureFileForPlist(const std::string& plistPath)
{
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    const kiln::ValueMap dict = files->getValueMapFromFile(plistPath);
    if (dict.empty())
        return "";
    std::string texture;
    if (auto metadata = dict.find("metadata");
        metadata != dict.end() && metadata->second.getType() == kiln::Value::Type::MAP) {
        const kiln::ValueMap& meta = metadata->second.asValueMap();
        if (auto name = meta.find("textureFileName"); name != meta.end())
            texture = name->second.asString();
    }
    return files->fullPathFromRelativeFile(texture, plistPath);
}

std::string getGrayScaleShaderName(const kiln::Texture2D* texture)
{
    return texture && texture->getAlphaTexture() ? "CVShaderGrayScaleETC1" : "CVShaderGrayScale";
}

bool getBoolForKey(const std::string& key)
{
    return KilnUserDefaults().getBool(key, false);
}

std::string getStringForKey(const std::string& key)
{
    return KilnUserDefaults().getString(key, "");
}

int64_t getInt64ForKey(const std::string& key)
{
    return KilnUserDefaults().getInt64(key, 0);
}

void setBoolForKey(const std::string& key, bool value, bool flush)
{
    KilnUserDefaults().setBool(key, value);
    flushDefaults(flush);
}

void setStringForKey(const std::string& key, const std::string& value, bool flush)
{
    KilnUserDefaults().setString(key, value);
    flushDefaults(flush);
}

void setInt64ForKey(const std::string& key, int64_t value, bool flush)
{
    KilnUserDefaults().setInt64(key, value);
    flushDefaults(flush);
}

void removeKey(const std::string& key, bool flush)
{
    if (auto* store = kiln::UserDefault::getInstance())
        store->deleteValueForKey(key.c_str());
    flushDefaults(flush);
}

bool hasKey(const std::string& key)
{
    // An empty text counts as no value, whether or not the store kept an empty element.
    auto* store = kiln::UserDefault::getInstance();
    return store && store->hasValueForKey(key.c_str()) && !store->getStringForKey(key.c_str(), "").empty();
}

void scheduleServicesUpdate()
{
    kiln::Scheduler* scheduler = kiln::Director::getInstance()->getScheduler();
    scheduler->unscheduleUpdate(servicesUpdater());
    scheduler->scheduleUpdate(servicesUpdater(), 0, false);
}

void unscheduleServicesUpdate()
{
    if (!Services::isSetUp())
        return;
    if (kiln::Director* director = kiln::Director::getInstanceIfExists())
        director->getScheduler()->unscheduleUpdate(servicesUpdater());
}

} // namespace ostrel
