#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// The framework's byte buffer: request and response bodies, serialized JSON and whole
// files travel in it. The bytes are raw (nothing is terminated or encoded) and always
// come from malloc; an owning buffer frees them when it is cleared, replaced or
// destroyed. A buffer belongs to one thread at a time.
class Data {
public:
    // An empty buffer: null bytes, size 0, capacity 0, owned.
    Data() = default;
    // A new owned copy of the string's bytes (no terminating zero).
    explicit Data(const std::string& text);
    // A new owned copy of `count` bytes.
    Data(const void* bytes, uint32_t count);
    // `count` uninitialised bytes, owned.
    explicit Data(uint32_t count);
    // Deep copy: never shares bytes; an empty source gives null, 0, 0, not owned.
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;

    // Takes over a malloc'ed block, which the buffer then frees.
    static Data adopt(void* bytes, uint32_t count);
    // A view of bytes the buffer does not own (they must outlive it); copying the view
    // copies the bytes.
    static Data wrap(const void* bytes, uint32_t count);
    // Adds `count` bytes at the end, growing the capacity geometrically (a view becomes
    // an owned copy first). False, with nothing changed, when the size would pass 32 bits
    // or memory runs out.
    bool append(const void* bytes, uint32_t count);

    // Replaces the content with the whole file at `path` (UTF-8). On failure logs the
    // reason, keeps the previous content and answers false. Files of 4 GiB or more
    // are refused (the size is 32 bits).
    bool readFromFile(const std::string& path);
    // Writes the `size` bytes to `path`, creating or replacing the file.
    bool writeToFile(const std::string& path) const;

    // The bytes from `start` up to, not including, `end` (-1: the end). Offsets
    // outside the buffer are clamped.
    std::string toString(int64_t start = 0, int64_t end = -1) const;

    // Gives the bytes away: the buffer becomes empty and not owning.
    unsigned char* release();
    // Frees owned bytes and becomes an empty owning buffer.
    void clear();

    unsigned char* getBytes() const { return _bytes; }
    uint32_t getSize() const { return _size; }
    uint32_t getCapacity() const { return _capacity; }
    bool isOwned() const { return _owned; }
    bool isEmpty() const { return _size == 0; }

private:
    unsigned char* _bytes = nullptr;
    uint32_t _size = 0;
    uint32_t _capacity = 0;
    bool _owned = true;
};

} // namespace ostrel
