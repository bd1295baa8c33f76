#pragma once

#include "ostrel/dispatch/Petition.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

// A resource an animation waits for before it plays (a sound, an effect), triggered at a
// time of each pass through the animation.
class ISkeletonWaitResource {
public:
    virtual ~ISkeletonWaitResource() = default;
    virtual bool isReady() const = 0;
    // Runs `callback` once the resource is ready; the petition cancels the wait.
    virtual Petition whenReady(std::function<void()> callback) = 0;
    virtual float getTriggerTime() const = 0;
    virtual void trigger() = 0;
    virtual void passEnded() = 0;
};

// Per animation and tag, the resources a play request waits for and which are triggered
// while the animation plays. Nothing in the framework fills it; skeletons honour it when
// a table is given. Main thread only.
class SkeletonWaitTable {
public:
    struct Entry {
        std::vector<std::shared_ptr<ISkeletonWaitResource>> resources;
        float lastTime = -1.f;
        bool running = false;
        bool armed = true;
    };

    void add(const std::string& animation, const std::string& tag, Entry entry);
    Entry* find(const std::string& animation, const std::string& tag);
    // Runs `callback` once every resource of the entry is ready.
    Petition whenReady(Entry& entry, std::function<void()> callback);

    void onStart(const std::string& animation);
    void onLoop(const std::string& animation);
    void onEnd(const std::string& animation);
    // Triggers every resource whose time lies in (last reported time, seconds].
    void reportTime(const std::string& animation, float seconds);

private:
    std::map<std::string, std::map<std::string, Entry>> _entries;
};

} // namespace ostrel
