#include "cert/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace brimvale::standin {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
struct BioFree {
    void operator()(BIO* p) const { BIO_free(p); }
};
struct BnFree {
    void operator()(BIGNUM* p) const { BN_free(p); }
};

std::string bioText(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

bool addExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value)
{
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (!ext) {
        return false;
    }
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// Writes `text` to a file that has `mode` from its creation on (an older file gets it
// before anything is written), so a private key is never readable by others.
bool writeText(const std::filesystem::path& path, const std::string& text, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    for (size_t written = 0; ok && written < text.size();) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    return ::close(fd) == 0 && ok;
}

TestCertificate failed(std::string why)
{
    TestCertificate result;
    result.error = std::move(why);
    return result;
}

} // namespace

TestCertificate TestCertificate::create(const std::filesystem::path& folder, const std::string& name)
{
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
    if (!key) {
        return failed("EC P-256 key generation failed");
    }
    std::unique_ptr<X509, X509Free> cert(X509_new());
    if (!cert || X509_set_version(cert.get(), 2) != 1) {
        return failed("certificate allocation failed");
    }

    // A random positive 64-bit serial, so two certificates from one run never share one.
    unsigned char serialBytes[8];
    if (RAND_bytes(serialBytes, sizeof serialBytes) != 1) {
        return failed("no random bytes for the serial number");
    }
    serialBytes[0] &= 0x7F;
    std::unique_ptr<BIGNUM, BnFree> serial(BN_bin2bn(serialBytes, sizeof serialBytes, nullptr));
    if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) {
        return failed("serial number could not be set");
    }

    // Valid from an hour ago (clock skew between steps) for two days.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2L * 24 * 3600);
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(
        subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert.get(), subject);
    X509_set_pubkey(cert.get(), key.get());

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    if (!addExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(cert.get(), &ctx, NID_subject_key_identifier, "hash")
        || !addExtension(cert.get(), &ctx, NID_authority_key_identifier, "keyid:always")
        || !addExtension(cert.get(), &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1")) {
        return failed("certificate extensions could not be added");
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        return failed("certificate signing failed");
    }

    TestCertificate result;
    std::unique_ptr<BIO, BioFree> certBio(BIO_new(BIO_s_mem()));
    std::unique_ptr<BIO, BioFree> keyBio(BIO_new(BIO_s_mem()));
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return failed("PEM encoding failed");
    }
    result.certPem = bioText(certBio.get());
    result.keyPem = bioText(keyBio.get());

    unsigned char* der = nullptr;
    const int derLength = i2d_PUBKEY(key.get(), &der);
    if (derLength <= 0) {
        return failed("public key encoding failed");
    }
    result.spkiDer.assign(der, der + derLength);
    OPENSSL_free(der);

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(result.spkiDer.data(), result.spkiDer.size(), digest, &digestLength, EVP_sha256(), nullptr)
        != 1) {
        return failed("public key digest failed");
    }
    std::string base64(4 * ((digestLength + 2) / 3) + 1, '\0');
    const int base64Length = EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(base64.data()), digest, static_cast<int>(digestLength));
    base64.resize(static_cast<size_t>(base64Length));
    result.spkiSha256Base64 = base64;
    result.pin = "sha256//" + base64;

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path certPath = folder / (name + "-cert.pem");
    const std::filesystem::path keyPath = folder / (name + "-key.pem");
    if (!writeText(certPath, result.certPem, 0644) || !writeText(keyPath, result.keyPem, 0600)) {
        return failed("could not write the PEM files into " + folder.string());
    }
    result.certPath = certPath.string();
    result.keyPath = keyPath.string();
    return result;
}

} // namespace brimvale::standin
