#pragma once

#include "ostrel/dispatch/PetitionRegistry.h"
#include "ostrel/net/IHttpClient.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Signs outgoing requests and verifies answers with HMAC-SHA256 under a key shared with
// the backend. Chosen parameters ("data" for command packets) are replaced by
// signature + ";" + value, the request asks for a signed answer with "X-Accept: cv-sign",
// and optionally the whole body is signed (in the "x-cv-sign" header or in front of the
// body). An answer that fails its check becomes status 471 "Validation" with its body
// cleared, so no caller can read unverified bytes. HTTP errors pass through unverified.
//
// Configuration (addSignedParam and the flags) is fixed before the first request;
// afterwards signing and verifying only read it, so every form may be called from any
// thread. The key is never logged.
class ValidateHttpClient : public IHttpClient {
public:
    ValidateHttpClient(std::shared_ptr<IHttpClient> client, std::string key);
    ~ValidateHttpClient() override;

    void addSignedParam(const std::string& name) { signedParams.push_back(name); }
    void setBodySignatureInBody(bool value) { bodySignatureInBody = value; }
    void setSignBody(bool value) { signBody = value; }
    void setValidateResponses(bool value) { validateResponses = value; }

    // 64 lower-case hex digits of HMAC-SHA256(key, bytes).
    std::string computeSignature(const void* bytes, size_t length) const;
    std::string computeSignature(const std::string& text) const
    {
        return computeSignature(text.data(), text.size());
    }
    // The shape of a signature: kSignatureLength hexadecimal digits, either case.
    static bool looksLikeSignature(std::string_view candidate);
    HttpRequest signRequest(const HttpRequest& request) const;
    // True when the answer may be used. A failed check rewrites the response (471, error
    // text, empty body); in body mode a valid body loses its signature prefix.
    bool validateResponse(HttpResponse& response, const Data& body) const;

    Petition request(const HttpRequest& request, Callback callback) override;
    // Chunks are forwarded as they arrive (in body mode without the signature prefix);
    // the body is verified when the finished notice comes, whose status then tells the
    // caller whether the streamed bytes may be used (a 471 finished notice has no body).
    Petition request(const HttpRequest& request, ProgressCallback callback) override;
    void requestSync(const HttpRequest& request, HttpResponse& out) override;
    bool cancelAll() override;

    static constexpr const char* kAcceptHeader = "X-Accept";
    static constexpr const char* kSignatureMarker = "cv-sign";
    static constexpr const char* kSignatureHeader = "x-cv-sign";
    static constexpr const char* kSeparator = ";";
    static constexpr size_t kSignatureLength = 64;
    static constexpr size_t kDigestLength = 32;

protected:
    void onShutdown() override;
    // Bytes in front of the body in body mode: the signature and the separator.
    static constexpr size_t prefixLength() { return kSignatureLength + 1; }

private:
    void fail(HttpResponse& response, const char* message) const;

    std::shared_ptr<IHttpClient> client;
    std::string key;
    std::vector<std::string> signedParams;
    bool bodySignatureInBody = false;
    bool signBody = false;
    bool validateResponses = true;
    PetitionRegistry petitions;
};

} // namespace ostrel
