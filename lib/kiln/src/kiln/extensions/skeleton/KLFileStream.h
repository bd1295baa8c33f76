#pragma once

#include "kiln/base/Data.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kiln::extension::skeleton {

// The input of the skeleton parsers: a file opened directly, or the bytes the file
// utilities serve (search paths and the read hook) held in memory. Reads past the end
// return fewer bytes and set the end-of-file state, as fread does. Not copyable; one
// thread at a time.
class KLFileStream {
public:
    KLFileStream() = default;
    ~KLFileStream();
    KLFileStream(const KLFileStream&) = delete;
    KLFileStream& operator=(const KLFileStream&) = delete;

    // Opens the file with fopen; when that fails, reads it through the file utilities
    // into memory. False when neither gives any bytes.
    bool open(const std::string& path);
    // Serves a copy of the bytes from memory (decoders of downloaded data, fuzzing).
    bool openMemory(const unsigned char* bytes, size_t size);
    void close();
    bool isOpen() const { return _file != nullptr || _memoryOpen; }

    // Reads size * count bytes; answers the number of bytes read.
    size_t read(void* buffer, size_t size, size_t count);
    // The whole content in a new malloc block that the caller frees (null when empty);
    // `length` receives its size. The read position is left at the start.
    unsigned char* readAll(size_t* length);
    // Moves relative to the current position / to an absolute position. A target outside
    // the content sets the end-of-file state.
    void skip(int64_t offset);
    void seek(int64_t position);
    int64_t tell() const;
    bool eof() const;

private:
    FILE* _file = nullptr;
    int32_t _mode = 0; // 0: read
    bool _memoryOpen = false;
    bool _memoryEof = false;
    int64_t _position = 0;
    Data _data;
};

} // namespace kiln::extension::skeleton
