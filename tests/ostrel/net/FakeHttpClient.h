#pragma once

#include "ostrel/net/IHttpClient.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace brimvale::test {

// Plays back answers from a table, in order, and records the requests it was given.
// An optional gate holds the next exchange until release() so a test can act while a
// packet is "on the wire".
class FakeHttpClient : public ostrel::IHttpClient {
public:
    struct Answer {
        uint16_t status = 200;
        std::string body;
        ostrel::HttpResponse::Pairs headers = {};
    };

    ~FakeHttpClient() override { shutdown(); }

    void push(uint16_t status, std::string body, ostrel::HttpResponse::Pairs headers = {})
    {
        std::lock_guard lock(mutex);
        answers.push_back({ status, std::move(body), std::move(headers) });
    }

    using ostrel::IHttpClient::request;

    ostrel::Petition request(const ostrel::HttpRequest& request, Callback callback) override
    {
        ostrel::HttpResponse response;
        requestSync(request, response);
        ostrel::Petition petition;
        if (callback)
            callback(response, petition);
        petition.finish();
        return petition;
    }

    void requestSync(const ostrel::HttpRequest& request, ostrel::HttpResponse& out) override
    {
        if (isShutdown())
            return;
        std::unique_lock lock(mutex);
        requests.push_back(request);
        bodies.push_back(request.getBody().toString());
        if (holdNext) {
            onWire = true;
            changed.notify_all();
            changed.wait(lock, [this] { return !holdNext; });
            onWire = false;
        }
        Answer answer { 500, "" };
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        out.setStatus(answer.status);
        for (const auto& [name, value] : answer.headers)
            out.addHeader(name, value);
        out.setBody(ostrel::Data(answer.body));
    }

    bool cancelAll() override { return false; }

    void holdNextExchange()
    {
        std::lock_guard lock(mutex);
        holdNext = true;
    }
    void waitUntilOnWire()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return onWire; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        holdNext = false;
        changed.notify_all();
    }

    std::vector<std::string> sentBodies()
    {
        std::lock_guard lock(mutex);
        return bodies;
    }
    std::vector<ostrel::HttpRequest> sentRequests()
    {
        std::lock_guard lock(mutex);
        return requests;
    }

protected:
    void onShutdown() override { release(); }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Answer> answers;
    std::vector<ostrel::HttpRequest> requests;
    std::vector<std::string> bodies;
    bool holdNext = false;
    bool onWire = false;
};

} // namespace brimvale::test
