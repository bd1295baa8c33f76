#include "app/SingleInstanceLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace brimvale {

namespace {
const char* const LOCK_NAME = "Corvane.Brimvale.WindowsPlatform";
}

SingleInstanceLock::SingleInstanceLock(std::string path)
    : _path(std::move(path))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (_fd >= 0)
        ::close(_fd);
}

bool SingleInstanceLock::acquire()
{
    if (_fd >= 0)
        return true;
    // O_NOFOLLOW: a link planted under the lock's name must not make us create or
    // truncate some other file.
    const int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    _fd = fd;
    return true;
}

std::string SingleInstanceLock::defaultPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/" + LOCK_NAME + ".lock";
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = (tmp && *tmp) ? tmp : "/tmp";
    return dir + "/" + LOCK_NAME + "-" + std::to_string(::getuid()) + ".lock";
}

} // namespace brimvale
