#pragma once

// Serves the fuzz input under fixed names through the engine's file read hook, so the
// readers take it by their ordinary file paths without touching the disk.
#include "kiln/platform/FileUtils.h"

#include <map>
#include <string>

namespace fuzz_support {

class MemoryFiles : public kiln::FileUtils::ReadHook {
public:
    MemoryFiles() { kiln::FileUtils::getInstance()->setReadHook(this); }
    ~MemoryFiles() override { kiln::FileUtils::getInstance()->setReadHook(nullptr); }
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    kiln::Data readFile(const std::string& name) override
    {
        kiln::Data data;
        if (auto it = files.find(name); it != files.end())
            data.copy(reinterpret_cast<const unsigned char*>(it->second.data()),
                static_cast<ssize_t>(it->second.size()));
        return data;
    }
    bool hasFile(const std::string& name) override { return files.count(name) > 0; }

    std::map<std::string, std::string> files;
};

} // namespace fuzz_support
