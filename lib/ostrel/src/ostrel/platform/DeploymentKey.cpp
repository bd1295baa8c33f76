#include "ostrel/platform/DeploymentKey.h"

#include "ostrel/util/AppDirectories.h"
#include "ostrel/util/Encoding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#ifndef BRIMVALE_DEPLOYMENT_KEYS
#define BRIMVALE_DEPLOYMENT_KEYS ""
#endif

namespace ostrel {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

bool decode(std::string_view hex, std::string& key)
{
    std::vector<uint8_t> bytes;
    if (hex.empty() || !fromHex(hex, bytes))
        return false;
    key.assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

std::string DeploymentKey::defaultFolder()
{
    return appDirectories().roamingData + "/keys";
}

const char* DeploymentKey::builtIn()
{
    return BRIMVALE_DEPLOYMENT_KEYS;
}

bool DeploymentKey::read(
    const std::string& name, std::string& key, std::string& error, const std::string& folder)
{
    key.clear();
    if (name.empty() || name.find('/') != std::string::npos || name.front() == '.') {
        error = "invalid key name";
        return false;
    }
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        struct stat info { };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            error = "key file " + path + " is not a regular file";
            return false;
        }
        if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
            ::close(fd);
            error = "key file " + path + " may be read by others (it must be mode 0600 and the user's own)";
            return false;
        }
        std::string text;
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 4096)
            text.append(buffer, static_cast<size_t>(n));
        ::close(fd);
        if (n < 0 || !decode(trimmed(text), key)) {
            key.clear();
            error = "key file " + path + " does not hold hex digits";
            return false;
        }
        return true;
    }
    if (errno != ENOENT) {
        error = "key file " + path + " cannot be read: " + std::strerror(errno);
        return false;
    }

    std::string_view list = builtIn();
    while (!list.empty()) {
        const size_t end = list.find(',');
        const std::string_view entry = list.substr(0, end);
        const size_t eq = entry.find('=');
        if (eq != std::string_view::npos && entry.substr(0, eq) == name) {
            if (decode(trimmed(entry.substr(eq + 1)), key))
                return true;
            error = "built-in key " + name + " does not hold hex digits";
            return false;
        }
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    error = "no key " + name + " (no key file " + path + " and none built in)";
    return false;
}

} // namespace ostrel
