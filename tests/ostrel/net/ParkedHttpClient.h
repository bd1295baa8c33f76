#pragma once

#include "ostrel/net/IHttpClient.h"

#include <mutex>
#include <vector>

namespace brimvale::test {

// An asynchronous client whose requests wait ("parked") until the test answers them,
// so a test can cancel or inspect a request while it is in flight. Answers run on the
// test's thread. The transfer is taken as done when the test answers, so the callback
// comes even for a petition cancelled meanwhile: the decorators above decide.
class ParkedHttpClient : public ostrel::IHttpClient {
public:
    struct Parked {
        ostrel::HttpRequest request;
        Callback callback;
        ostrel::Petition petition;
    };

    ~ParkedHttpClient() override { shutdown(); }

    ostrel::Petition request(const ostrel::HttpRequest& request, Callback callback) override
    {
        if (isShutdown())
            return ostrel::makeShutdownPetition();
        ostrel::Petition petition;
        petition.markRunning();
        std::lock_guard lock(mutex);
        parked.push_back({ request, std::move(callback), petition });
        return petition;
    }

    void requestSync(const ostrel::HttpRequest& request, ostrel::HttpResponse& out) override
    {
        (void)request;
        (void)out;
    }

    bool cancelAll() override
    {
        std::lock_guard lock(mutex);
        bool any = false;
        for (auto& p : parked)
            any = p.petition.cancel() || any;
        return any;
    }

    // Completes the oldest parked request: calls back, then finishes its petition.
    void answer(const ostrel::HttpResponse& response)
    {
        Parked next;
        {
            std::lock_guard lock(mutex);
            next = std::move(parked.front());
            parked.erase(parked.begin());
        }
        if (next.callback)
            next.callback(response, next.petition);
        next.petition.finish();
    }

    std::vector<Parked> requests()
    {
        std::lock_guard lock(mutex);
        return parked;
    }

protected:
    void onShutdown() override { cancelAll(); }

private:
    std::mutex mutex;
    std::vector<Parked> parked;
};

} // namespace brimvale::test
