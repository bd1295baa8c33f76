#pragma once

#include <atomic>
#include <memory>

namespace ostrel {

// The shutdown contract of every long-lived framework service: the shutdown step runs
// exactly once, whether the owner calls shutdown() or the object is simply destroyed.
// Concrete services must call shutdown() from their own destructor (the step is a
// virtual of the derived class and cannot run from this base's destructor).
// isShutdown is atomic so other threads see a shutdown made on the owner's thread;
// inShutdown only guards against a step that shuts its own service down again.
class NeedsShutdown {
public:
    NeedsShutdown() = default;
    NeedsShutdown(const NeedsShutdown&) = delete;
    NeedsShutdown& operator=(const NeedsShutdown&) = delete;
    virtual ~NeedsShutdown() = default;

    void shutdown();
    bool isShutdown() const { return shutdownDone.load(); }

protected:
    // The service's own shutdown step.
    virtual void onShutdown() = 0;

private:
    std::atomic<bool> shutdownDone { false };
    bool inShutdown = false;
};

// The base that carries the shutdown contract for services.
class Service : public NeedsShutdown { };

// The primary base of a service class T; services are always held by shared handles.
template <typename T> class BaseService {
public:
    virtual ~BaseService() = default;
};

} // namespace ostrel
