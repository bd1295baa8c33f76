#pragma once

#include "ostrel/net/BaseDispatchedHttpClient.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace ostrel {

// The client that talks to the network, through libcurl: one easy handle per transfer,
// nothing kept between transfers. Each transfer streams its body to the caller chunk by
// chunk (the chunk refers to libcurl's buffer, no copy) and ends with exactly one
// finished notice carrying the status, the effective URL, sizes and times; transport
// failures become statuses of the system's own (mapTransportError) with libcurl's text
// as the error.
//
// Only http and https are fetched, redirects included (at most 10). Certificates are
// always checked against the system's trust store or `caInfoPath`; a pinned public key,
// when set, must match as well. Settings are set up before the first request; perform
// may run on any thread.
class CurlHttpClient : public BaseDispatchedHttpClient {
public:
    // Requests run on the given dispatcher.
    explicit CurlHttpClient(std::shared_ptr<IDispatcher> dispatcher);
    // Requests run on a dispatcher of the client's own: one thread named `name`.
    explicit CurlHttpClient(const std::string& name);
    ~CurlHttpClient() override;

    // libcurl's process-wide set-up: the services set-up calls it on the main thread
    // before the first client exists; it runs once (later calls do nothing) and its
    // clean-up runs at process exit.
    static void globalInit();

    // The pinned public key(s) in libcurl's form: "sha256//<base64>", with a backup key
    // after ";" ("sha256//A;sha256//B"). `length` bytes of `data`; null or 0 removes the
    // pin. The key is public: it is kept as given.
    void setPinnedKey(const void* data, int32_t length);
    void setPinnedKey(const std::string& pins)
    {
        setPinnedKey(pins.data(), static_cast<int32_t>(pins.size()));
    }
    std::string getPinnedKey() const;
    // A PEM bundle of trusted certificates; empty uses the system's store.
    void setCaInfoPath(std::string path);
    std::string getCaInfoPath() const;

    using BaseDispatchedHttpClient::request;
    void perform(const HttpRequest& request, Petition& petition, const ProgressFunction& onProgress) override;

    // libcurl result code → status: 400, 408, 409, 475, 476, or 600 + result.
    static uint16_t mapTransportError(int curlCode);
    // One received header line: trimmed; a status line ("HTTP/...") or an empty line
    // gives nothing; otherwise the text before the first ":" is the name and the rest the
    // value, both trimmed. A line without ":" (or with an empty name) gives nothing.
    static bool parseHeaderLine(std::string_view line, std::pair<std::string, std::string>& header);

private:
    mutable std::mutex settingsMutex;
    std::string pinnedKey; // guarded by settingsMutex
    std::string caInfoPath; // guarded by settingsMutex
};

} // namespace ostrel
