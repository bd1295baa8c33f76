#pragma once

#include <filesystem>
#include <string>

namespace brimvale::test {

// A fresh directory under the system's temporary folder, removed with everything
// in it when the object goes away. Not copyable.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    // The path of `name` inside the directory, as a string with "/" separators.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path _path;
};

// Writes `bytes` to `path`, creating parent folders. Fails the current test on error.
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Reads a whole file; an empty string when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// The folder of checked-in test inputs: tests/fixtures in the source tree.
std::filesystem::path fixturesDir();

} // namespace brimvale::test
