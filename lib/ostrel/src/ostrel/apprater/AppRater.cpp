#include "ostrel/apprater/AppRater.h"

#include "ostrel/service/CurrentTime.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {
namespace {

const std::string currentVersionKey = "currentVersion";
const std::string firstUseDateKey = "firstUseDate";
const std::string usesKey = "usesUntilPrompt";
const std::string eventsKey = "eventsUntilPrompt";
const std::string ratedCurrentKey = "ratedCurrentVersion";
const std::string ratedAnyKey = "ratedAnyVersion";
const std::string declinedKey = "declineToRate";
const std::string reminderKey = "reminderRequestDate";
const std::string eventsLastDayKey = "eventsLastDay";
const std::string dayStartKey = "dateStartLastDay";

} // namespace

AppRater::AppRater(
    std::shared_ptr<IAttrStorage> storage, std::shared_ptr<IDeviceInfo> platformInfo, IAppRaterGui* gui)
    : _gui(gui)
    , _storage(std::move(storage))
    , _platformInfo(std::move(platformInfo))
{
    init(false);
}

AppRater::~AppRater()
{
    if (_ownsGui)
        delete _gui;
}

void AppRater::init(bool ownsGui)
{
    _appVersionText = _platformInfo ? _platformInfo->getAppInfo().getVersion() : std::string();
    if (_gui)
        _gui->setDelegate(this);
    const std::string stored = readString(currentVersionKey);
    if (stored.empty() || stored != _appVersionText) {
        const int64_t now = getCurrentTime();
        writeString(currentVersionKey, _appVersionText);
        writeLong(firstUseDateKey, now);
        writeInt(usesKey, 1);
        writeInt(eventsKey, 0);
        writeBool(ratedCurrentKey, false);
        writeBool(declinedKey, false);
        writeLong(reminderKey, 0);
        writeInt(eventsLastDayKey, 0);
        writeLong(dayStartKey, now);
    }
    _eventsUntilPrompt = -1;
    _maxEventsPerDay = -1;
    _usesUntilPrompt = 20;
    _daysUntilPrompt = 30.0;
    _daysBeforeReminding = 1.0;
    _dontAskIfRatedAnyVersion = false;
    _minLevel = 20;
    _userLevel = 0;
    _eventRules.clear();
    _ownsGui = ownsGui;
}

bool AppRater::logEvent(bool countUse, bool countEvent, const std::string& eventName)
{
    const int64_t now = getCurrentTime();
    if (readLong(firstUseDateKey) == 0)
        writeLong(firstUseDateKey, now);
    if (countUse)
        writeInt(usesKey, readInt(usesKey) + 1);
    if (!countEvent)
        return false;
    if (eventName.empty() || _eventRules.count(eventName))
        writeInt(eventsKey + eventName, readInt(eventsKey + eventName) + 1);
    if (!canPrompt(eventName))
        return false;
    if (now - readLong(dayStartKey) > secondsPerDay) {
        writeInt(eventsLastDayKey, 0);
        writeLong(dayStartKey, now);
    }
    writeInt(eventsLastDayKey, readInt(eventsLastDayKey) + 1);
    return true;
}

bool AppRater::logEventAndPrompt(bool showPromptNow, const std::string& eventName)
{
    const bool result = logEvent(false, true, eventName);
    if (!showPromptNow)
        return result;
    if (!shouldPromptNow(eventName) || !platformAllowsPrompt())
        return false;
    if (!eventName.empty())
        writeInt(eventsKey + eventName, 0);
    return _gui && _gui->showPrompt();
}

void AppRater::answer(int kind)
{
    switch (kind) {
    case Declined:
        writeBool(declinedKey, true);
        break;
    case RateNow:
        if (_gui)
            _gui->openRatePage();
        writeBool(ratedCurrentKey, true);
        writeBool(ratedAnyKey, true);
        break;
    case RemindLater:
        writeLong(reminderKey, getCurrentTime());
        break;
    default:
        break;
    }
}

bool AppRater::canPrompt(const std::string& eventName) const
{
    const int64_t now = getCurrentTime();
    if (static_cast<double>(now - readLong(firstUseDateKey)) < _daysUntilPrompt * secondsPerDay)
        return false;
    if (readInt(usesKey) < _usesUntilPrompt)
        return false;
    if (!eventName.empty()) {
        const auto rule = _eventRules.find(eventName);
        if (rule == _eventRules.end())
            return false;
        if (readInt(eventsKey + eventName) < rule->second.eventsUntilPrompt
            || _userLevel < rule->second.minLevel)
            return false;
    } else if (readInt(eventsKey) < _eventsUntilPrompt) {
        return false;
    }
    if (_dontAskIfRatedAnyVersion && readBool(ratedAnyKey))
        return false;
    if (readBool(declinedKey) || readBool(ratedCurrentKey))
        return false;
    if (static_cast<double>(now - readLong(reminderKey)) < _daysBeforeReminding * secondsPerDay)
        return false;
    return _userLevel >= _minLevel;
}

bool AppRater::shouldPromptNow(const std::string& eventName) const
{
    if (!canPrompt(eventName))
        return false;
    return _maxEventsPerDay < 0 || readInt(eventsLastDayKey) <= _maxEventsPerDay;
}

void AppRater::resetEventCounter(const std::string& eventName)
{
    writeInt(eventsKey + eventName, 0);
}

void AppRater::resetAllEventCounters()
{
    for (const auto& entry : _eventRules)
        writeInt(eventsKey + entry.first, 0);
}

void AppRater::setEventRules(std::map<std::string, EventRule> rules)
{
    resetAllEventCounters();
    _eventRules = std::move(rules);
}

bool AppRater::hasRatedCurrentVersion() const
{
    return readBool(ratedCurrentKey);
}

bool AppRater::platformAllowsPrompt() const
{
    return _platformInfo && _platformInfo->getNetworkInfo().getReachability() != NotReachable;
}

int64_t AppRater::readLong(const std::string& key) const
{
    AttrLong value(0);
    if (_storage)
        _storage->load(key, value);
    return value.toLong();
}

int AppRater::readInt(const std::string& key) const
{
    AttrInt value(0);
    if (_storage)
        _storage->load(key, value);
    return value.toInt();
}

bool AppRater::readBool(const std::string& key) const
{
    AttrBool value(false);
    if (_storage)
        _storage->load(key, value);
    return value.toBool();
}

std::string AppRater::readString(const std::string& key) const
{
    AttrString value;
    if (_storage)
        _storage->load(key, value);
    return value.getString();
}

void AppRater::writeLong(const std::string& key, int64_t value)
{
    if (_storage)
        _storage->save(key, AttrLong(value));
}

void AppRater::writeInt(const std::string& key, int value)
{
    if (_storage)
        _storage->save(key, AttrInt(value));
}

void AppRater::writeBool(const std::string& key, bool value)
{
    if (_storage)
        _storage->save(key, AttrBool(value));
}

void AppRater::writeString(const std::string& key, const std::string& value)
{
    if (_storage)
        _storage->save(key, AttrString(value));
}

} // namespace ostrel
