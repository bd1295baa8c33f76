#include "ostrel/util/Sha256.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ostrel {

namespace {

// Fetched once per process; OpenSSL keeps the algorithm objects alive until exit.
const EVP_MD* sha256Algorithm()
{
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!algorithm)
        std::abort(); // the default provider always carries SHA-256
    return algorithm;
}

EVP_MAC* hmacAlgorithm()
{
    static EVP_MAC* const algorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!algorithm)
        std::abort();
    return algorithm;
}

} // namespace

Sha256Context::Sha256Context(Sha256Context&& other) noexcept
    : digest(std::exchange(other.digest, nullptr))
{
}

Sha256Context& Sha256Context::operator=(Sha256Context&& other) noexcept
{
    if (this != &other) {
        release();
        digest = std::exchange(other.digest, nullptr);
    }
    return *this;
}

Sha256Context::~Sha256Context()
{
    release();
}

void Sha256Context::release()
{
    EVP_MD_CTX_free(digest);
    digest = nullptr;
}

void sha256Init(Sha256Context& context)
{
    if (!context.digest)
        context.digest = EVP_MD_CTX_new();
    if (!context.digest || EVP_DigestInit_ex2(context.digest, sha256Algorithm(), nullptr) != 1)
        std::abort(); // out of memory
}

void sha256Update(Sha256Context& context, const void* bytes, size_t length)
{
    if (!context.digest)
        sha256Init(context);
    EVP_DigestUpdate(context.digest, bytes, length);
}

void sha256Final(Sha256Context& context, uint8_t* digest)
{
    if (!context.digest)
        sha256Init(context);
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.digest, digest, &length);
    context.release();
}

void sha256(const void* bytes, size_t length, uint8_t* digest)
{
    Sha256Context context;
    sha256Init(context);
    sha256Update(context, bytes, length);
    sha256Final(context, digest);
}

void hmacSha256(const void* key, size_t keyLength, const void* message, size_t messageLength, uint8_t* output,
    size_t outputLength)
{
    // OpenSSL refuses an empty key through a null pointer; any readable address will do.
    static const unsigned char kNoKey = 0;
    EVP_MAC_CTX* mac = EVP_MAC_CTX_new(hmacAlgorithm());
    if (!mac)
        std::abort();
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end(),
    };
    const auto* keyBytes = keyLength > 0 ? static_cast<const unsigned char*>(key) : &kNoKey;
    if (EVP_MAC_init(mac, keyBytes, keyLength, params) != 1)
        std::abort();
    EVP_MAC_update(mac, static_cast<const unsigned char*>(message), messageLength);
    unsigned char full[EVP_MAX_MD_SIZE];
    size_t length = 0;
    EVP_MAC_final(mac, full, &length, sizeof full);
    EVP_MAC_CTX_free(mac);
    std::memcpy(output, full, std::min<size_t>(outputLength, kSha256DigestSize));
}

} // namespace ostrel
