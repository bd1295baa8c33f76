#include "ostrel/util/Data.h"

#include "ostrel/util/Log.h"
#include "ostrel/util/PathUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ostrel {

Data::Data(const std::string& text)
    : Data(text.data(), static_cast<uint32_t>(text.size()))
{
}

Data::Data(const void* bytes, uint32_t count)
    : _size(count)
    , _capacity(count)
{
    if (count == 0)
        return;
    _bytes = static_cast<unsigned char*>(std::malloc(count));
    if (_bytes && bytes)
        std::memcpy(_bytes, bytes, count);
}

Data::Data(uint32_t count)
    : _size(count)
    , _capacity(count)
{
    if (count > 0)
        _bytes = static_cast<unsigned char*>(std::malloc(count));
}

Data::Data(const Data& other)
{
    *this = other;
}

Data::Data(Data&& other) noexcept
{
    *this = std::move(other);
}

Data::~Data()
{
    if (_owned)
        std::free(_bytes);
}

Data& Data::operator=(const Data& other)
{
    if (this == &other)
        return *this;
    clear();
    if (other._size == 0 || !other._bytes) {
        _owned = false;
        return *this;
    }
    _bytes = static_cast<unsigned char*>(std::malloc(other._size));
    if (!_bytes)
        return *this;
    std::memcpy(_bytes, other._bytes, other._size);
    _size = _capacity = other._size;
    return *this;
}

Data& Data::operator=(Data&& other) noexcept
{
    if (this == &other)
        return *this;
    if (_owned)
        std::free(_bytes);
    _bytes = other._bytes;
    _size = other._size;
    _capacity = other._capacity;
    _owned = other._owned;
    other._bytes = nullptr;
    other._size = other._capacity = 0;
    other._owned = false;
    return *this;
}

Data Data::adopt(void* bytes, uint32_t count)
{
    Data data;
    data._bytes = static_cast<unsigned char*>(bytes);
    data._size = data._capacity = bytes ? count : 0;
    return data;
}

Data Data::wrap(const void* bytes, uint32_t count)
{
    Data data;
    data._bytes = static_cast<unsigned char*>(const_cast<void*>(bytes));
    data._size = data._capacity = bytes ? count : 0;
    data._owned = false;
    return data;
}

bool Data::append(const void* bytes, uint32_t count)
{
    if (count == 0)
        return true;
    const uint64_t needed = uint64_t(_size) + count;
    if (needed > UINT32_MAX)
        return false;
    if (!_owned || needed > _capacity) {
        const uint64_t grown
            = std::max<uint64_t>(needed, std::min<uint64_t>(uint64_t(_capacity) * 2, UINT32_MAX));
        auto* fresh = static_cast<unsigned char*>(_owned ? std::realloc(_bytes, grown) : std::malloc(grown));
        if (!fresh)
            return false;
        if (!_owned && _size > 0)
            std::memcpy(fresh, _bytes, _size);
        _bytes = fresh;
        _capacity = static_cast<uint32_t>(grown);
        _owned = true;
    }
    std::memcpy(_bytes + _size, bytes, count);
    _size = static_cast<uint32_t>(needed);
    return true;
}

void Data::clear()
{
    if (_owned)
        std::free(_bytes);
    _bytes = nullptr;
    _size = _capacity = 0;
    _owned = true;
}

unsigned char* Data::release()
{
    unsigned char* bytes = _bytes;
    _bytes = nullptr;
    _size = _capacity = 0;
    _owned = false;
    return bytes;
}

bool Data::readFromFile(const std::string& path)
{
    const std::string native = toNativePath(path);
    std::FILE* file = std::fopen(native.c_str(), "rb");
    if (!file) {
        OSTREL_LOG_ERROR("Error opening file %s: (code: %s)", path.c_str(), std::strerror(errno));
        return false;
    }
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    if (static_cast<unsigned long>(length) > std::numeric_limits<uint32_t>::max()) {
        OSTREL_LOG_ERROR("Error reading data from file %s (code: %d)", path.c_str(), EFBIG);
        std::fclose(file);
        return false;
    }
    const auto count = static_cast<size_t>(length);
    unsigned char* bytes = count ? static_cast<unsigned char*>(std::malloc(count)) : nullptr;
    if (count && !bytes) {
        std::fclose(file);
        return false;
    }
    const size_t read = count ? std::fread(bytes, 1, count, file) : 0;
    if (read != count) {
        OSTREL_LOG_ERROR("Error reading data from file %s (code: %d)", path.c_str(), std::ferror(file));
        std::free(bytes);
        std::fclose(file);
        return false;
    }
    std::fclose(file);
    clear();
    _bytes = bytes;
    _size = static_cast<uint32_t>(count);
    _capacity = 0;
    _owned = true;
    return true;
}

bool Data::writeToFile(const std::string& path) const
{
    return writeFile(_bytes, _size, path);
}

std::string Data::toString(int64_t start, int64_t end) const
{
    const int64_t size = _size;
    if (end < 0 || end > size)
        end = size;
    if (start < 0)
        start = 0;
    if (start >= end || !_bytes)
        return {};
    return std::string(reinterpret_cast<const char*>(_bytes) + start, static_cast<size_t>(end - start));
}

} // namespace ostrel
