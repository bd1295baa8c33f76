#pragma once

#include "ostrel/dispatch/PetitionData.h"

#include <functional>
#include <memory>

namespace ostrel {

// Handle of an asynchronous operation (a request, a dispatched task, a command's
// answer). Copies share one PetitionData, so the issuer and the performer see the same
// state: the issuer cancels, the performer marks it running and finishes it. Every
// operation may come from any thread. A petition without data behaves as finished
// without error.
class Petition {
public:
    // Fresh idle data that no registry knows.
    Petition();
    explicit Petition(std::shared_ptr<PetitionData> data);
    Petition(const Petition&) = default;
    Petition(Petition&&) noexcept = default;
    Petition& operator=(const Petition&) = default;
    Petition& operator=(Petition&&) noexcept = default;
    virtual ~Petition() = default;

    // A handle without data.
    static Petition none() { return Petition(std::shared_ptr<PetitionData>()); }

    // True exactly when this call finished the petition.
    bool cancel();
    void finish();
    void markRunning();
    void markIdle();
    void setError(const Error& error);
    Error getError() const;
    bool hasError() const { return getError().isError(); }

    // Idle or running.
    bool isPending() const;
    // Data exists and was cancelled while running.
    bool isCancelled() const;
    // Data gone or finished.
    bool isOver() const;
    int32_t getState() const;

    // Ties a sub-operation to this one: the child's start, error and end reach this
    // petition, and cancelling this one cancels the child. Ignored without data.
    void setChild(Petition child);
    // Cancels the current operation, then designates fresh idle data or nothing.
    void reset(bool createNew);

    const std::shared_ptr<PetitionData>& getData() const { return data; }
    bool sameAs(const Petition& other) const { return data == other.data; }
    bool operator<(const Petition& other) const { return data < other.data; }

protected:
    std::shared_ptr<PetitionData> data;
};

// The handle an owner keeps for its current request: it cancels the operation when it
// is destroyed or given another one. Assigning the operation it already holds changes
// nothing.
class ScopedPetition : public Petition {
public:
    ScopedPetition()
        : Petition(std::shared_ptr<PetitionData>())
    {
    }
    ScopedPetition(const Petition& petition)
        : Petition(petition)
    {
    }
    ScopedPetition(const ScopedPetition&) = delete;
    ~ScopedPetition() override;

    ScopedPetition& operator=(const Petition& petition);
    ScopedPetition& operator=(const ScopedPetition& petition)
    {
        return *this = static_cast<const Petition&>(petition);
    }
};

// Wraps a function without arguments; calling it with a petition runs the function only
// while that petition is still pending (so a cancelled request's continuation is dropped).
class PetitionCallback {
public:
    PetitionCallback() = default;
    explicit PetitionCallback(std::function<void()> function_)
        : function(std::move(function_))
    {
    }
    void operator()(const Petition& petition) const
    {
        if (function && petition.isPending())
            function();
    }

private:
    std::function<void()> function;
};

// A finished petition carrying the error "Service shutdown" (domain "Service"); every
// service, client and dispatcher answers it to calls made after its shutdown.
Petition makeShutdownPetition();

} // namespace ostrel
