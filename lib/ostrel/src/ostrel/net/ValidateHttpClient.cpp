#include "ostrel/net/ValidateHttpClient.h"

#include "ostrel/util/Encoding.h"
#include "ostrel/util/Error.h"
#include "ostrel/util/Sha256.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

ValidateHttpClient::ValidateHttpClient(std::shared_ptr<IHttpClient> client_, std::string key_)
    : client(std::move(client_))
    , key(std::move(key_))
{
}

ValidateHttpClient::~ValidateHttpClient()
{
    shutdown();
}

std::string ValidateHttpClient::computeSignature(const void* bytes, size_t length) const
{
    uint8_t mac[kSha256DigestSize];
    hmacSha256(key.data(), key.size(), bytes, length, mac, kDigestLength);
    return toHex(mac, kDigestLength);
}

bool ValidateHttpClient::looksLikeSignature(std::string_view candidate)
{
    return ostrel::looksLikeSignature(candidate, kSignatureLength);
}

HttpRequest ValidateHttpClient::signRequest(const HttpRequest& request) const
{
    HttpRequest copy = request;
    for (const auto& name : signedParams) {
        const std::string value = copy.getParam(name);
        copy.addParam(name, computeSignature(value) + kSeparator + value, true);
    }
    copy.addHeader(kAcceptHeader, kSignatureMarker);
    if (signBody) {
        const Data& original = request.getBody();
        const std::string signature = computeSignature(original.getBytes(), original.getSize());
        if (bodySignatureInBody) {
            std::string body = signature + kSeparator;
            body.append(reinterpret_cast<const char*>(original.getBytes()), original.getSize());
            copy.setBody(Data(body));
        } else {
            copy.addHeader(kSignatureHeader, signature);
        }
    }
    return copy;
}

bool ValidateHttpClient::validateResponse(HttpResponse& response, const Data& body) const
{
    if (!validateResponses)
        return true;
    if (response.hasError())
        return false;

    std::string signature;
    std::string rest;
    if (bodySignatureInBody) {
        if (body.getSize() < prefixLength()) {
            fail(response, "Validation error: no signature in body");
            return false;
        }
        signature = body.toString(0, kSignatureLength);
        rest = body.toString(prefixLength());
        response.setBody(Data(rest));
    } else {
        if (!response.hasHeader(kSignatureHeader)) {
            fail(response, "Validation error: no signature header");
            return false;
        }
        signature = response.getHeader(kSignatureHeader);
        rest = body.toString();
    }
    if (rest.empty())
        return true;
    if (signature.size() != kSignatureLength || !signaturesEqual(signature, computeSignature(rest))) {
        fail(response, "Validation error: wrong signature");
        return false;
    }
    return true;
}

void ValidateHttpClient::fail(HttpResponse& response, const char* message) const
{
    response.setError(Error(message, 0, "ValidateHttpClient").getDescription());
    response.setStatus(471);
    // The bytes failed their check: nobody may parse them.
    response.setBody(Data());
}

Petition ValidateHttpClient::request(const HttpRequest& request, Callback callback)
{
    if (isShutdown() || !client)
        return makeShutdownPetition();
    const HttpRequest signedRequest = signRequest(request);
    petitions.purgeFinished(); // a long-lived client forgets the requests that ended
    Petition own = petitions.create();
    Petition inner = client->request(signedRequest,
        [this, callback = std::move(callback)](const HttpResponse& response, Petition& innerPetition) {
            HttpResponse checked = response;
            const Data body = checked.getBody();
            validateResponse(checked, body);
            if (callback && !innerPetition.isCancelled())
                callback(checked, innerPetition);
        });
    own.setChild(inner);
    return own;
}

Petition ValidateHttpClient::request(const HttpRequest& request, ProgressCallback callback)
{
    if (isShutdown() || !client)
        return makeShutdownPetition();
    const HttpRequest signedRequest = signRequest(request);
    petitions.purgeFinished(); // a long-lived client forgets the requests that ended
    Petition own = petitions.create();
    // The body so far, for the check on the finished notice. Notices of one transfer
    // arrive one after another on the wrapped client's thread.
    auto accumulated = std::make_shared<std::string>();
    auto forward = [this, callback = std::move(callback), accumulated](
                       const HttpResponseProgress& notice, Petition& innerPetition) {
        const Data& chunk = notice.getBody();
        const size_t chunkStart = accumulated->size();
        const size_t chunkSize = chunk.getSize();
        accumulated->append(reinterpret_cast<const char*>(chunk.getBytes()), chunkSize);
        if (!bodySignatureInBody && !notice.finished) {
            // Nothing to change: hand the chunk on without copying it.
            if (callback.function && !innerPetition.isCancelled())
                callback.function(notice, innerPetition);
            return;
        }

        HttpResponseProgress forwarded = notice;
        if (bodySignatureInBody) {
            const size_t limit = prefixLength();
            if (!notice.finished && chunkStart + chunkSize <= limit)
                return; // wholly inside the prefix
            const size_t skip = chunkStart < limit ? std::min(limit - chunkStart, chunkSize) : 0;
            if (skip > 0)
                forwarded.setBody(Data(chunk.getBytes() + skip, static_cast<uint32_t>(chunkSize - skip)));
            forwarded.offset
                = static_cast<int32_t>(chunkStart + skip > limit ? chunkStart + skip - limit : 0);
        }
        if (notice.finished) {
            // Check a scratch copy: the finished notice keeps only its own bytes.
            HttpResponse checked = notice;
            if (!validateResponse(checked, Data(*accumulated)) && checked.getStatus() == 471) {
                forwarded.setError(checked.getErrorText());
                forwarded.setStatus(471);
                forwarded.setBody(Data());
            }
            accumulated->clear();
            accumulated->shrink_to_fit();
        }
        if (callback.function && !innerPetition.isCancelled())
            callback.function(forwarded, innerPetition);
    };
    Petition inner = client->request(signedRequest, ProgressCallback { std::move(forward) });
    own.setChild(inner);
    return own;
}

void ValidateHttpClient::requestSync(const HttpRequest& request, HttpResponse& out)
{
    if (isShutdown() || !client)
        return;
    client->requestSync(signRequest(request), out);
    const Data body = out.getBody();
    validateResponse(out, body);
}

bool ValidateHttpClient::cancelAll()
{
    return petitions.cancelAll(false);
}

void ValidateHttpClient::onShutdown()
{
    if (client)
        client->shutdown();
    petitions.cancelAll(true);
}

} // namespace ostrel
