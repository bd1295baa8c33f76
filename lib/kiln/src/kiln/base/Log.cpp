#include "kiln/base/Log.h"

#include "kiln/base/Console.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace kiln {

namespace {
constexpr size_t kBlockSize = 16384;
// vsnprintf reports an error only for an invalid conversion; a larger block does not
// help then, so the retries are bounded.
constexpr int kMaxRetries = 4;

std::mutex& consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}
Console* s_console = nullptr; // guarded by consoleMutex()
} // namespace

void setLogConsole(Console* console)
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    s_console = console;
}

void log(const char* format, ...)
{
    if (!format) {
        return;
    }
    std::string text;
    size_t blockSize = kBlockSize;
    for (int attempt = 0; attempt <= kMaxRetries; ++attempt, blockSize *= 2) {
        std::unique_ptr<char[]> block(new char[blockSize]);
        va_list args;
        va_start(args, format);
        const int written = std::vsnprintf(block.get(), kMaxLogLength + 1, format, args);
        va_end(args);
        if (written >= 0) {
            const size_t kept = static_cast<size_t>(written) > kMaxLogLength ? kMaxLogLength : written;
            text.assign(block.get(), kept);
            break;
        }
    }
    text.push_back('\n');

    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);

    // Console::log only queues the text under its own lock, so holding ours is short.
    std::lock_guard<std::mutex> lock(consoleMutex());
    if (s_console) {
        s_console->log(text.c_str());
    }
}

} // namespace kiln
