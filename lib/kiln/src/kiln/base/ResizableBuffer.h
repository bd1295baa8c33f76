#pragma once

#include "kiln/base/Data.h"

#include <cstdlib>
#include <string>

namespace kiln {

// The destination of a whole-file read: lets one reader fill either a string or a Data.
class ResizableBuffer {
public:
    virtual ~ResizableBuffer() = default;
    virtual void resize(size_t size) = 0;
    virtual void* buffer() const = 0;
};

template <typename T> class ResizableBufferAdapter;

// Fills a std::string; new characters are zero bytes.
template <> class ResizableBufferAdapter<std::string> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(std::string* string)
        : _string(string)
    {
    }
    void resize(size_t size) override { _string->resize(size); }
    void* buffer() const override { return _string->empty() ? nullptr : &_string->front(); }

private:
    std::string* _string;
};

// Fills a Data. Only grows: a smaller request keeps the Data's size, and a failed
// reallocation leaves the Data as it was.
template <> class ResizableBufferAdapter<Data> : public ResizableBuffer {
public:
    explicit ResizableBufferAdapter(Data* data)
        : _data(data)
    {
    }
    void resize(size_t size) override
    {
        if (static_cast<size_t>(_data->getSize()) >= size)
            return;
        ssize_t oldSize = 0;
        unsigned char* old = _data->takeBuffer(&oldSize);
        auto* grown = static_cast<unsigned char*>(std::realloc(old, size));
        if (!grown) {
            _data->fastSet(old, oldSize);
            return;
        }
        _data->fastSet(grown, static_cast<ssize_t>(size));
    }
    void* buffer() const override { return _data->getBytes(); }

private:
    Data* _data;
};

} // namespace kiln
