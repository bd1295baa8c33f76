#include "kiln/extensions/skeleton/KLFileStream.h"

#include "kiln/platform/FileUtils.h"

#include <cstdlib>
#include <cstring>

namespace kiln::extension::skeleton {

KLFileStream::~KLFileStream()
{
    close();
}

bool KLFileStream::open(const std::string& path)
{
    close();
    _file = std::fopen(path.c_str(), "rb");
    if (_file)
        return true;
    _data = FileUtils::getInstance()->getDataFromFile(path);
    if (_data.isNull()) {
        _data.clear();
        return false;
    }
    _memoryOpen = true;
    _memoryEof = false;
    _position = 0;
    return true;
}

bool KLFileStream::openMemory(const unsigned char* bytes, size_t size)
{
    close();
    if (size > 0) {
        _data.copy(bytes, static_cast<ssize_t>(size));
        if (_data.isNull())
            return false;
    }
    _memoryOpen = true;
    _memoryEof = false;
    _position = 0;
    return true;
}

void KLFileStream::close()
{
    if (_file) {
        std::fclose(_file);
        _file = nullptr;
    }
    _data.clear();
    _memoryOpen = false;
    _memoryEof = false;
    _position = 0;
}

size_t KLFileStream::read(void* buffer, size_t size, size_t count)
{
    if (_file)
        return size * std::fread(buffer, size, count, _file);
    if (!_memoryOpen || size == 0 || count == 0)
        return 0;
    const int64_t available = _data.getSize() - _position;
    size_t wanted = size * count;
    if (count != 0 && wanted / count != size)
        wanted = SIZE_MAX;
    if (available <= 0 || _memoryEof) {
        _memoryEof = true;
        return 0;
    }
    size_t n = wanted;
    if (static_cast<uint64_t>(available) < wanted) {
        n = static_cast<size_t>(available);
        _memoryEof = true;
    }
    std::memcpy(buffer, _data.getBytes() + _position, n);
    _position += static_cast<int64_t>(n);
    return n;
}

unsigned char* KLFileStream::readAll(size_t* length)
{
    *length = 0;
    if (_file) {
        if (std::fseek(_file, 0, SEEK_END) != 0)
            return nullptr;
        const long size = std::ftell(_file);
        std::rewind(_file);
        if (size <= 0)
            return nullptr;
        auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
        if (!block)
            return nullptr;
        *length = std::fread(block, 1, static_cast<size_t>(size), _file);
        std::rewind(_file);
        return block;
    }
    if (_data.isNull())
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(_data.getSize())));
    if (!block)
        return nullptr;
    std::memcpy(block, _data.getBytes(), static_cast<size_t>(_data.getSize()));
    *length = static_cast<size_t>(_data.getSize());
    return block;
}

void KLFileStream::skip(int64_t offset)
{
    seek(tell() + offset);
}

void KLFileStream::seek(int64_t position)
{
    if (_file) {
        if (position < 0 || std::fseek(_file, static_cast<long>(position), SEEK_SET) != 0) {
            // Make the failure visible to the eof checks between records.
            std::fseek(_file, 0, SEEK_END);
            std::fgetc(_file);
        }
        return;
    }
    if (!_memoryOpen)
        return;
    if (position < 0 || position > _data.getSize()) {
        _memoryEof = true;
        return;
    }
    _position = position;
    _memoryEof = false;
}

int64_t KLFileStream::tell() const
{
    if (_file)
        return std::ftell(_file);
    return _position;
}

bool KLFileStream::eof() const
{
    if (_file)
        return std::feof(_file) != 0;
    return !_memoryOpen || _memoryEof;
}

} // namespace kiln::extension::skeleton
