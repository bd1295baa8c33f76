#include "ostrel/login/TokenProtector.h"

#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/Encoding.h"
#include "ostrel/util/PathUtils.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace ostrel {
namespace {

constexpr int kKeySize = 32;
constexpr int kIvSize = 12;
constexpr int kTagSize = 16;
constexpr const char* kAssociated = "ostrel-login-token";

struct CipherContext {
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(context); }
};

} // namespace

TokenProtector::TokenProtector(std::string keyFile)
    : _keyFile(std::move(keyFile))
{
}

std::shared_ptr<TokenProtector> TokenProtector::defaultProtector()
{
    return std::make_shared<TokenProtector>(appDirectories().localData + "/keys/login-token.key");
}

bool TokenProtector::isProtected(const std::string& stored)
{
    return stored.rfind(kPrefix, 0) == 0;
}

bool TokenProtector::readKey(unsigned char* key)
{
    const int descriptor = ::open(_keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    unsigned char extra;
    const bool ok = ::read(descriptor, key, kKeySize) == kKeySize && ::read(descriptor, &extra, 1) == 0;
    ::close(descriptor);
    return ok;
}

bool TokenProtector::createKey(unsigned char* key)
{
    const size_t slash = _keyFile.rfind('/');
    if (slash != std::string::npos && slash > 0)
        ensureDirectory(_keyFile.substr(0, slash));
    if (RAND_bytes(key, kKeySize) != 1)
        return false;
    // A new key goes to a private temporary file first and replaces a damaged one.
    std::string temporary = _keyFile + ".tmp-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    const bool written = ::fchmod(descriptor, 0600) == 0 && ::write(descriptor, key, kKeySize) == kKeySize
        && ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), _keyFile.c_str()) != 0) {
        ::unlink(temporary.c_str());
        OPENSSL_cleanse(key, kKeySize);
        return false;
    }
    return true;
}

bool TokenProtector::protect(const std::string& plain, std::string& out)
{
    std::lock_guard lock(_mutex);
    unsigned char key[kKeySize];
    if (!readKey(key) && !createKey(key))
        return false;
    unsigned char iv[kIvSize];
    std::vector<unsigned char> cipher(plain.size() + kTagSize);
    int length = 0;
    int finalLength = 0;
    CipherContext cipherContext;
    EVP_CIPHER_CTX* context = cipherContext.context;
    const bool ok = context && RAND_bytes(iv, kIvSize) == 1
        && EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, iv) == 1
        && EVP_EncryptUpdate(context, nullptr, &length, reinterpret_cast<const unsigned char*>(kAssociated),
               static_cast<int>(std::strlen(kAssociated)))
            == 1
        && EVP_EncryptUpdate(context, cipher.data(), &length,
               reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()))
            == 1
        && EVP_EncryptFinal_ex(context, cipher.data() + length, &finalLength) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher.data() + length + finalLength)
            == 1;
    OPENSSL_cleanse(key, kKeySize);
    if (!ok)
        return false;
    cipher.resize(static_cast<size_t>(length + finalLength + kTagSize));
    out = kPrefix + toHex(iv, kIvSize) + toHex(cipher.data(), cipher.size());
    OPENSSL_cleanse(cipher.data(), cipher.size());
    return true;
}

bool TokenProtector::unprotect(const std::string& stored, std::string& out)
{
    if (!isProtected(stored)) {
        out = stored;
        return true;
    }
    std::vector<unsigned char> blob;
    if (!fromHex(std::string_view(stored).substr(std::strlen(kPrefix)), blob)
        || blob.size() < static_cast<size_t>(kIvSize + kTagSize))
        return false;
    std::lock_guard lock(_mutex);
    unsigned char key[kKeySize];
    if (!readKey(key))
        return false;
    const unsigned char* iv = blob.data();
    const unsigned char* cipher = blob.data() + kIvSize;
    const size_t cipherLength = blob.size() - kIvSize - kTagSize;
    unsigned char tag[kTagSize];
    std::memcpy(tag, blob.data() + blob.size() - kTagSize, kTagSize);
    std::vector<unsigned char> plain(cipherLength + 1);
    int length = 0;
    int finalLength = 0;
    CipherContext cipherContext;
    EVP_CIPHER_CTX* context = cipherContext.context;
    const bool ok = context && EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, iv) == 1
        && EVP_DecryptUpdate(context, nullptr, &length, reinterpret_cast<const unsigned char*>(kAssociated),
               static_cast<int>(std::strlen(kAssociated)))
            == 1
        && EVP_DecryptUpdate(context, plain.data(), &length, cipher, static_cast<int>(cipherLength)) == 1
        && EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1
        && EVP_DecryptFinal_ex(context, plain.data() + length, &finalLength) == 1;
    OPENSSL_cleanse(key, kKeySize);
    if (ok)
        out.assign(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(length + finalLength));
    OPENSSL_cleanse(plain.data(), plain.size());
    return ok;
}

} // namespace ostrel
