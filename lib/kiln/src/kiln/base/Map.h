#pragma once

#include "kiln/base/Ref.h"

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kiln {

// Unordered map from a key to an engine object that retains its values: a value is
// retained when inserted and released when erased, replaced, cleared or when the
// map is destroyed. A value type; main thread only.
template <class K, class V> class Map {
public:
    using iterator = typename std::unordered_map<K, V>::iterator;
    using const_iterator = typename std::unordered_map<K, V>::const_iterator;

    Map() = default;
    Map(const Map& other)
        : _data(other._data)
    {
        for (auto& entry : _data) {
            entry.second->retain();
        }
    }
    Map(Map&& other) noexcept
        : _data(std::move(other._data))
    {
        other._data.clear();
    }
    ~Map() { clear(); }
    Map& operator=(const Map& other)
    {
        if (this != &other) {
            Map copy(other);
            _data.swap(copy._data);
        }
        return *this;
    }
    Map& operator=(Map&& other) noexcept
    {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }

    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& entry : _data) {
            result.push_back(entry.first);
        }
        return result;
    }

    V at(const K& key) const
    {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }

    void insert(const K& key, V object)
    {
        if (!object) {
            return;
        }
        object->retain();
        auto it = _data.find(key);
        if (it != _data.end()) {
            V old = it->second;
            it->second = object;
            old->release();
            return;
        }
        _data.emplace(key, object);
    }
    size_t erase(const K& key)
    {
        auto it = _data.find(key);
        if (it == _data.end()) {
            return 0;
        }
        V old = it->second;
        _data.erase(it);
        old->release();
        return 1;
    }
    iterator erase(const_iterator position)
    {
        V old = position->second;
        auto next = _data.erase(position);
        old->release();
        return next;
    }
    void clear()
    {
        std::unordered_map<K, V> old;
        old.swap(_data);
        for (auto& entry : old) {
            entry.second->release();
        }
    }

private:
    std::unordered_map<K, V> _data;
};

} // namespace kiln
