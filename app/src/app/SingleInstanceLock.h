#pragma once

#include <string>

namespace brimvale {

// Keeps a second copy of the client from starting: an exclusive flock on a lock file,
// held until the object is destroyed or the process ends (the kernel drops it then, so
// a crashed client never leaves a stale lock). Main thread only; not copyable.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::string path);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the lock; false when another holder has it or
    // the file cannot be opened.
    bool acquire();
    bool held() const { return _fd >= 0; }
    const std::string& path() const { return _path; }

    // "Corvane.Brimvale.WindowsPlatform.lock" in the user's runtime folder, or in the
    // temporary folder (with the user id in its name) when there is none.
    static std::string defaultPath();

private:
    std::string _path;
    int _fd = -1;
};

} // namespace brimvale
