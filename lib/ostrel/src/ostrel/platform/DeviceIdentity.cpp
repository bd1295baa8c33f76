#include "ostrel/platform/DeviceIdentity.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace ostrel {
namespace {

std::string trimmedFirstLine(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return {};
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

std::string randomHexId()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

bool writePrivateFile(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string line = text + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written;
}

} // namespace

std::string DeviceIdentity::machineId(const std::string& machineIdPath, const std::string& fallbackPath)
{
    std::string id = trimmedFirstLine(machineIdPath);
    if (!id.empty())
        return id;
    if (!fallbackPath.empty()) {
        id = trimmedFirstLine(fallbackPath);
        if (!id.empty())
            return id;
    }
    id = randomHexId();
    if (!id.empty() && !fallbackPath.empty() && !writePrivateFile(fallbackPath, id))
        std::fprintf(stderr, "[W] [DeviceIdentity::machineId] cannot keep the generated id in %s\n",
            fallbackPath.c_str());
    return id;
}

std::string DeviceIdentity::deriveUid(const std::string& machineId, const std::string& key)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(machineId.data()), machineId.size(), mac, &macLength))
        return {};
    std::string base64(4 * ((macLength + 2) / 3) + 1, '\0');
    const int length
        = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), mac, static_cast<int>(macLength));
    base64.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return urlSafe(base64);
}

std::string DeviceIdentity::urlSafe(const std::string& base64)
{
    std::string result;
    result.reserve(base64.size());
    for (char c : base64) {
        if (c == '=')
            break;
        result += c == '+' ? '-' : c == '/' ? '_' : c;
    }
    return result;
}

} // namespace ostrel
