#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace ostrel {

// Protects credentials at rest: AES-256-GCM under a random 256-bit key that is kept in
// a file readable by the user alone (0600, in a 0700 folder), created on first use.
// A protected value reads "enc1:" followed by the hexadecimal IV, ciphertext and tag;
// text without that prefix is taken as an older plain value. Any thread.
class TokenProtector {
public:
    static constexpr const char* kPrefix = "enc1:";

    explicit TokenProtector(std::string keyFile);

    // The protector whose key lies in "<local application data>/keys/login-token.key".
    static std::shared_ptr<TokenProtector> defaultProtector();

    // False (and `out` untouched) when no key could be had or encryption failed.
    bool protect(const std::string& plain, std::string& out);
    // A plain value passes through; a protected one that cannot be decrypted (lost
    // key, damaged text) gives false.
    bool unprotect(const std::string& stored, std::string& out);
    static bool isProtected(const std::string& stored);

    const std::string& getKeyFile() const { return _keyFile; }

private:
    bool readKey(unsigned char* key);
    bool createKey(unsigned char* key);

    std::mutex _mutex;
    std::string _keyFile;
};

} // namespace ostrel
