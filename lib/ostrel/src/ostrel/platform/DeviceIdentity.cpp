#include "ostrel/platform/DeviceIdentity.h"

#include "ostrel/util/Encoding.h"
#include "ostrel/util/Sha256.h"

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
    uint8_t mac[32];
    hmacSha256(key.data(), key.size(), machineId.data(), machineId.size(), mac, sizeof mac);
    std::string uid = base64Encode(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
    toUrlSafeBase64(uid);
    return uid;
}

} // namespace ostrel
