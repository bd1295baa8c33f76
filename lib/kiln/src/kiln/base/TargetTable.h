#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kiln {

// Records keyed by a target pointer, found by hash and walked in the order targets were
// first inserted. The scheduler's timers and the action manager run their targets in
// that order. Erasing only clears the record's slot, so a walk by index stays valid while
// callbacks add and remove targets; the holes are squeezed out when no walk is running.
// The table does not own its records. Main thread only.
template <class Record> class TargetTable {
public:
    Record* find(const void* target) const
    {
        auto it = _index.find(target);
        return it == _index.end() ? nullptr : _slots[it->second];
    }

    // Appends a record for a target that has none.
    void insert(const void* target, Record* record)
    {
        _index.emplace(target, _slots.size());
        _slots.push_back(record);
    }

    // Forgets the target's record (the caller deletes it).
    void erase(const void* target)
    {
        auto it = _index.find(target);
        if (it == _index.end()) {
            return;
        }
        _slots[it->second] = nullptr;
        _index.erase(it);
        ++_holes;
        if (_walks == 0 && _holes * 2 > _slots.size()) {
            compact();
        }
    }

    size_t size() const { return _index.size(); }
    bool empty() const { return _index.empty(); }

    // Slots in insertion order; a slot is null once its record was erased.
    size_t slotCount() const { return _slots.size(); }
    Record* slotAt(size_t i) const { return _slots[i]; }

    // Walks nest; holes made during a walk are squeezed out when the last one ends.
    void beginWalk() { ++_walks; }
    void endWalk()
    {
        if (--_walks == 0 && _holes > 0) {
            compact();
        }
    }

    // Records in insertion order (a copy, so callers may erase while they go through it).
    std::vector<Record*> records() const
    {
        std::vector<Record*> result;
        result.reserve(_index.size());
        for (Record* record : _slots) {
            if (record) {
                result.push_back(record);
            }
        }
        return result;
    }

private:
    void compact()
    {
        std::vector<Record*> kept;
        kept.reserve(_index.size());
        for (Record* record : _slots) {
            if (record) {
                kept.push_back(record);
            }
        }
        _slots.swap(kept);
        // Slot positions moved: rebuild the index from the records' targets.
        _index.clear();
        for (size_t i = 0; i < _slots.size(); ++i) {
            _index.emplace(_slots[i]->target, i);
        }
        _holes = 0;
    }

    std::unordered_map<const void*, size_t> _index;
    std::vector<Record*> _slots;
    size_t _holes = 0;
    int _walks = 0;
};

} // namespace kiln
