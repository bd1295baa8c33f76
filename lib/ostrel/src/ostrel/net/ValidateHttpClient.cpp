#include "ostrel/net/ValidateHttpClient.h"

#include "ostrel/util/Encoding.h"
#include "ostrel/util/Error.h"
#include "ostrel/util/Sha256.h"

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
    if (isShutdown())
        return makeShutdownPetition();
    const HttpRequest signedRequest = signRequest(request);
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

void ValidateHttpClient::requestSync(const HttpRequest& request, HttpResponse& out)
{
    if (isShutdown())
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
