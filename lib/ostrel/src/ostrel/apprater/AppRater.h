#pragma once

#include "ostrel/apprater/IAppRaterGui.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/storage/IAttrStorage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ostrel {

// Decides when the player may be asked to rate the game and remembers the answer.
// Counts uses and significant events per application version (a new version starts
// the counters over, but "ratedAnyVersion" stays), waits daysUntilPrompt after the
// first use, honours "no thanks" and "remind me later", limits prompts per 24-hour
// window and can require a player level per named event. State lives in the given
// storage; times come from getCurrentTime (seconds). Main thread only.
class AppRater {
public:
    struct EventRule {
        int eventsUntilPrompt = 0;
        int minLevel = 0;
    };

    enum Answer { Declined = 0, RateNow = 1, RemindLater = 2 };

    // The rater does not own `gui` unless init(true) says so.
    AppRater(
        std::shared_ptr<IAttrStorage> storage, std::shared_ptr<IDeviceInfo> platformInfo, IAppRaterGui* gui);
    virtual ~AppRater();
    AppRater(const AppRater&) = delete;
    AppRater& operator=(const AppRater&) = delete;

    // Starts the stored counters over when the application version changed, and sets
    // every setting to its default.
    void init(bool ownsGui);

    // Records a use and/or a significant event; false when the event does not allow a
    // prompt.
    bool logEvent(bool countUse, bool countEvent, const std::string& eventName = {});
    // Records a significant event and, when asked and every condition holds, shows the
    // prompt; answers whether it was shown.
    bool logEventAndPrompt(bool showPromptNow, const std::string& eventName = {});
    // 0 declined, 1 rate now (opens the rating page), 2 remind me later.
    void answer(int kind);

    bool canPrompt(const std::string& eventName = {}) const;
    // canPrompt and the daily limit (a count equal to the limit still passes).
    bool shouldPromptNow(const std::string& eventName = {}) const;

    void resetEventCounter(const std::string& eventName);
    void resetAllEventCounters();
    // Resets the counters of the current rules, then replaces them.
    void setEventRules(std::map<std::string, EventRule> rules);
    bool hasRatedCurrentVersion() const;

    void setUsesUntilPrompt(int value) { _usesUntilPrompt = value; }
    void setEventsUntilPrompt(int value) { _eventsUntilPrompt = value; }
    void setDaysUntilPrompt(double days) { _daysUntilPrompt = days; }
    void setDaysBeforeReminding(double days) { _daysBeforeReminding = days; }
    void setMinLevel(int level) { _minLevel = level; }
    void setUserLevel(int level) { _userLevel = level; }
    void setMaxEventsPerDay(int value) { _maxEventsPerDay = value; }
    void setDontAskIfRatedAnyVersion(bool value) { _dontAskIfRatedAnyVersion = value; }

    static constexpr int64_t secondsPerDay = 86400;

private:
    int64_t readLong(const std::string& key) const;
    int readInt(const std::string& key) const;
    bool readBool(const std::string& key) const;
    std::string readString(const std::string& key) const;
    void writeLong(const std::string& key, int64_t value);
    void writeInt(const std::string& key, int value);
    void writeBool(const std::string& key, bool value);
    void writeString(const std::string& key, const std::string& value);
    // Whether the platform can show a prompt now: the device reports a network status.
    bool platformAllowsPrompt() const;

    IAppRaterGui* _gui;
    std::shared_ptr<IAttrStorage> _storage;
    std::shared_ptr<IDeviceInfo> _platformInfo;
    bool _ownsGui = false;
    bool _dontAskIfRatedAnyVersion = false;
    std::string _appVersionText;
    int _usesUntilPrompt = 20;
    int _eventsUntilPrompt = -1;
    double _daysUntilPrompt = 30.0;
    double _daysBeforeReminding = 1.0;
    int _minLevel = 20;
    int _userLevel = 0;
    int _maxEventsPerDay = -1;
    std::map<std::string, EventRule> _eventRules;
};

} // namespace ostrel
