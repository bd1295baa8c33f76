#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brimvale::standin {

// A self-signed EC P-256 certificate for "localhost" (subject CN=localhost, alternative
// names DNS:localhost and IP:127.0.0.1), made with OpenSSL when it is asked for and
// written as PEM files into a folder the caller owns (usually a test's temporary folder).
// Every call makes a new key pair, so a second certificate serves as the "other" one
// whose pin must not match. Nothing is stored in the repository.
//
// Any thread; no shared state.
struct TestCertificate {
    // Makes a certificate and writes "<name>-cert.pem" and "<name>-key.pem" into
    // `folder` (created when missing). On failure `error` says why and ok() is false.
    static TestCertificate create(const std::filesystem::path& folder, const std::string& name = "localhost");

    bool ok() const { return error.empty(); }

    std::string certPath; // PEM certificate (also what a client trusts: it is its own issuer)
    std::string keyPath; // PEM private key, unencrypted
    std::string certPem;
    std::string keyPem;
    // The public key as DER SubjectPublicKeyInfo, the bytes a pin is taken over.
    std::vector<std::uint8_t> spkiDer;
    // base64(SHA-256(spkiDer)).
    std::string spkiSha256Base64;
    // The same digest in libcurl's pinned-key form: "sha256//<base64>".
    std::string pin;
    std::string error;
};

} // namespace brimvale::standin
