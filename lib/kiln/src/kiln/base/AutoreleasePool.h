#pragma once

#include <string>
#include <vector>

namespace kiln {

class Ref;

// A list of objects that each wait for one release. The director clears the current
// pool after every drawn frame. Constructing a pool pushes it on the pool manager's
// stack (it becomes current); destroying it clears it and pops it.
// Main thread only.
class AutoreleasePool {
public:
    explicit AutoreleasePool(std::string name);
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    // The same object may be added more than once; it is then released once per addition.
    void addObject(Ref* object);

    // Releases every object in the order they were added. Objects autoreleased while
    // this runs (e.g. by destructors) stay in the pool for the next clear.
    void clear();

    bool contains(const Ref* object) const;
    size_t size() const { return _managedObjects.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjects;
    std::string _name;
};

} // namespace kiln
