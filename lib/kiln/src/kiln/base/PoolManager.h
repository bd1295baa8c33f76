#pragma once

#include <vector>

namespace kiln {

class AutoreleasePool;

// Process-wide stack of autorelease pools; the top one is current. The first
// `getInstance` creates the single pool "kiln autorelease pool".
// Main thread only.
class PoolManager {
public:
    static PoolManager* getInstance();
    // Deletes every pool (releasing what they hold), then the manager.
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(const class Ref* object) const;

private:
    friend class AutoreleasePool;

    PoolManager();
    ~PoolManager();

    void push(AutoreleasePool* pool);
    void pop();

    std::vector<AutoreleasePool*> _releasePoolStack;
};

} // namespace kiln
