#pragma once

#include <cstdint>
#include <sys/types.h>

namespace kiln {

// An owned block of bytes: the result of every whole-file read and the input of every
// decoder. The block comes from malloc/realloc and is released with free. The size is
// a signed 32-bit count, so a Data holds less than 2 GiB. One thread at a time.
class Data {
public:
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    ssize_t getSize() const { return _size; }

    // Replaces the content with a copy of `size` bytes; a size of 0 or less, or a
    // failed allocation, leaves the Data empty.
    void copy(const unsigned char* bytes, ssize_t size);
    // Frees the current block and takes ownership of `bytes` (from malloc/realloc).
    void fastSet(unsigned char* bytes, ssize_t size);
    void clear();
    bool isNull() const { return _bytes == nullptr || _size <= 0; }
    // Hands the block to the caller, who frees it; the Data becomes empty.
    unsigned char* takeBuffer(ssize_t* size = nullptr);

private:
    unsigned char* _bytes = nullptr;
    int32_t _size = 0;
};

} // namespace kiln
