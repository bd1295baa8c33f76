#pragma once

// Writes small ".zip" archives with minizip for tests (link PkgConfig::MINIZIP).

#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

namespace brimvale::test {

// One deflated entry per (name, bytes); false when minizip refuses a step.
inline bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        ok = ok
            && zipOpenNewFileInZip(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                   Z_DEFAULT_COMPRESSION)
                == ZIP_OK
            && zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace brimvale::test
