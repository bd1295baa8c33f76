#include "ostrel/login/CorvaneLoginUser.h"

#include <algorithm>
#include <utility>

namespace ostrel {

CorvaneLoginUser::CorvaneLoginUser(
    uint64_t userId_, std::vector<CorvaneLoginUserMapping> mappings_, AttrDictionary data_)
    : userId(userId_)
    , mappings(std::move(mappings_))
    , data(std::move(data_))
{
}

CorvaneLoginUser::CorvaneLoginUser(const CorvaneLoginUser& other)
{
    std::lock_guard lock(other.mutex);
    userId = other.userId;
    mappings = other.mappings;
    data = other.data;
}

CorvaneLoginUser& CorvaneLoginUser::operator=(const CorvaneLoginUser& other)
{
    if (this == &other)
        return *this;
    uint64_t otherId = 0;
    std::vector<CorvaneLoginUserMapping> otherMappings;
    AttrDictionary otherData;
    {
        std::lock_guard lock(other.mutex);
        otherId = other.userId;
        otherMappings = other.mappings;
        otherData = other.data;
    }
    std::lock_guard lock(mutex);
    userId = otherId;
    mappings = std::move(otherMappings);
    data = std::move(otherData);
    return *this;
}

uint64_t CorvaneLoginUser::getUserId() const
{
    std::lock_guard lock(mutex);
    return userId;
}

void CorvaneLoginUser::setUserId(uint64_t value)
{
    std::lock_guard lock(mutex);
    userId = value;
}

std::vector<CorvaneLoginUserMapping> CorvaneLoginUser::getMappings() const
{
    std::lock_guard lock(mutex);
    return mappings;
}

void CorvaneLoginUser::addMapping(const CorvaneLoginUserMapping& mapping)
{
    std::lock_guard lock(mutex);
    if (std::find(mappings.begin(), mappings.end(), mapping) == mappings.end())
        mappings.push_back(mapping);
}

bool CorvaneLoginUser::hasMapping(const CorvaneLoginUserMapping& mapping) const
{
    std::lock_guard lock(mutex);
    return std::find(mappings.begin(), mappings.end(), mapping) != mappings.end();
}

AttrDictionary CorvaneLoginUser::getData() const
{
    std::lock_guard lock(mutex);
    return data;
}

void CorvaneLoginUser::setData(AttrDictionary value)
{
    std::lock_guard lock(mutex);
    data = std::move(value);
}

bool CorvaneLoginUser::operator==(const CorvaneLoginUser& other) const
{
    if (this == &other)
        return true;
    // One lock at a time: the other user's fields are copied first, so two threads
    // comparing the same pair in opposite order cannot deadlock.
    const uint64_t otherId = other.getUserId();
    const std::vector<CorvaneLoginUserMapping> otherMappings = other.getMappings();
    std::lock_guard lock(mutex);
    if (userId != 0 && userId == otherId)
        return true;
    return std::any_of(mappings.begin(), mappings.end(), [&](const CorvaneLoginUserMapping& mine) {
        return std::find(otherMappings.begin(), otherMappings.end(), mine) != otherMappings.end();
    });
}

} // namespace ostrel
