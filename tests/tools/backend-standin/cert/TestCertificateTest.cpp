#include "cert/TestCertificate.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

using brimvale::standin::TestCertificate;

namespace {

std::unique_ptr<X509, decltype(&X509_free)> readCert(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    X509* cert = file ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
    if (file) {
        std::fclose(file);
    }
    return { cert, &X509_free };
}

std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> readKey(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    EVP_PKEY* key = file ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    if (file) {
        std::fclose(file);
    }
    return { key, &EVP_PKEY_free };
}

// Verifies `cert` for TLS server use against a store that trusts only `anchor`.
int verifyAgainst(X509* cert, X509* anchor)
{
    X509_STORE* store = X509_STORE_new();
    X509_STORE_add_cert(store, anchor);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, cert, nullptr);
    X509_STORE_CTX_set_purpose(ctx, X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM_set1_host(X509_STORE_CTX_get0_param(ctx), "localhost", 0);
    const int ok = X509_verify_cert(ctx);
    const int error = ok == 1 ? X509_V_OK : X509_STORE_CTX_get_error(ctx);
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    return error;
}

} // namespace

// The files load, the key belongs to the certificate, the names cover both ways tests
// reach the server, the certificate is its own trust anchor, and the pin is the SHA-256
// of the written public key in both forms.
TEST(TestCertificate, WritesTrustedLocalhostCertificateAndItsPin)
{
    brimvale::test::TempDir dir;
    const TestCertificate made = TestCertificate::create(dir.path());
    ASSERT_TRUE(made.ok()) << made.error;

    auto cert = readCert(made.certPath);
    auto key = readKey(made.keyPath);
    ASSERT_TRUE(cert && key);
    EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 256);
    EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(cert.get(), "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_host(cert.get(), "example.com", 0, 0, nullptr), 0);
    EXPECT_EQ(verifyAgainst(cert.get(), cert.get()), X509_V_OK);

    unsigned char* der = nullptr;
    const int derLength = i2d_PUBKEY(X509_get0_pubkey(cert.get()), &der);
    ASSERT_GT(derLength, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(der, der + derLength), made.spkiDer);
    unsigned char digest[32];
    SHA256(der, static_cast<size_t>(derLength), digest);
    OPENSSL_free(der);
    unsigned char base64[64] = {};
    EVP_EncodeBlock(base64, digest, sizeof digest);
    EXPECT_EQ(made.spkiSha256Base64, reinterpret_cast<const char*>(base64));
    EXPECT_EQ(made.pin, "sha256//" + made.spkiSha256Base64);
    EXPECT_EQ(made.pin.size(), 8u + 44u);

    // The private key is the owner's only, also when it replaces an older, open file.
    struct stat info { };
    ASSERT_EQ(::stat(made.keyPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::chmod(made.keyPath.c_str(), 0644), 0);
    const TestCertificate again = TestCertificate::create(dir.path());
    ASSERT_TRUE(again.ok()) << again.error;
    ASSERT_EQ(::stat(again.keyPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A second certificate has its own key: its pin differs and neither trusts the other.
TEST(TestCertificate, SecondCallGivesAnUnrelatedCertificate)
{
    brimvale::test::TempDir dir;
    const TestCertificate first = TestCertificate::create(dir.path());
    const TestCertificate other = TestCertificate::create(dir.path(), "other");
    ASSERT_TRUE(first.ok() && other.ok());
    EXPECT_NE(first.pin, other.pin);
    EXPECT_NE(first.certPath, other.certPath);
    auto a = readCert(first.certPath);
    auto b = readCert(other.certPath);
    ASSERT_TRUE(a && b);
    EXPECT_NE(verifyAgainst(a.get(), b.get()), X509_V_OK);
}

TEST(TestCertificate, UnwritableFolderIsReported)
{
    brimvale::test::TempDir dir;
    brimvale::test::writeFile(dir.path() / "file", "x");
    const TestCertificate made = TestCertificate::create(dir.path() / "file" / "sub");
    EXPECT_FALSE(made.ok());
    EXPECT_TRUE(made.certPath.empty());
}
