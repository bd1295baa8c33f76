// Feeds arbitrary bytes to the zip reader as an archive on disk (minizip through the
// engine's file utilities): directory records, local headers, stored and deflated
// entries and their CRCs. No input may crash, hang or leak.
#include "kiln/platform/FileUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_zip_archive." + std::to_string(::getpid())
            + ".zip";
    }();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    for (const char* name : { "a.txt", "dir/b.bin" }) {
        ssize_t length = 0;
        if (unsigned char* bytes = files->getFileDataFromZip(path, name, &length))
            std::free(bytes);
    }
    std::remove(path.c_str());
    return 0;
}
