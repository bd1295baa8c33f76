#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

class AttrDictionary;
class Command;
class HttpResponse;

// A failure of the command queue, handed to its error callback. The pointers are valid
// only during the callback.
struct CommandQueueError {
    enum Kind : int32_t {
        HttpError = 0, // status outside 200..399: commands requeued
        InvalidJson = 1, // body is not JSON: requeued
        ServerError = 2, // the answer's "error" is set: requeued
        CountMismatch = 3, // item count differs from command count: dropped
        ItemError = 4, // a command's item failed: dropped, later items not delivered
        OutOfSync = 5, // too long without connection
    };

    int32_t kind = 0;
    std::string message;
    const HttpResponse* response = nullptr;
    const Command* command = nullptr;
    const AttrDictionary* item = nullptr;
};

} // namespace ostrel
