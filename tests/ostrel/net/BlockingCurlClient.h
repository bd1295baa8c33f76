#pragma once

#include "ostrel/net/IHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <string>

namespace brimvale::test {

// Sends each request over real HTTP with libcurl on the calling thread and calls back
// before request() returns. After `limit` requests it answers 475 without sending, so a
// caller that would ask for ever ends with a countable result instead of a hang.
class BlockingCurlClient : public ostrel::IHttpClient {
public:
    explicit BlockingCurlClient(int limit_ = 50)
        : limit(limit_)
    {
    }
    ~BlockingCurlClient() override { shutdown(); }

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
        if (sent.fetch_add(1) >= limit) {
            out = ostrel::HttpResponse(475, "request limit of the test client reached");
            return;
        }
        CURL* curl = curl_easy_init();
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.getHeaders())
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        std::string body;
        ostrel::HttpResponse response;
        curl_easy_setopt(curl, CURLOPT_URL, request.getUrl().c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BlockingCurlClient::onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &BlockingCurlClient::onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
        const CURLcode result = curl_easy_perform(curl);
        long status = 475;
        if (result == CURLE_OK)
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        response.setStatus(static_cast<uint16_t>(status));
        response.setBody(ostrel::Data(body));
        out = response;
    }
    bool cancelAll() override { return false; }
    int requestsSent() const { return sent.load(); }

protected:
    void onShutdown() override { }

private:
    static size_t onBody(char* bytes, size_t size, size_t count, void* target)
    {
        static_cast<std::string*>(target)->append(bytes, size * count);
        return size * count;
    }
    static size_t onHeader(char* bytes, size_t size, size_t count, void* target)
    {
        const std::string line(bytes, size * count);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const size_t start = line.find_first_not_of(' ', colon + 1);
            const size_t end = line.find_last_not_of("\r\n");
            if (start != std::string::npos && end != std::string::npos && end >= start)
                static_cast<ostrel::HttpResponse*>(target)->addHeader(
                    line.substr(0, colon), line.substr(start, end - start + 1));
        }
        return size * count;
    }

    const int limit;
    std::atomic<int> sent { 0 };
};

} // namespace brimvale::test
