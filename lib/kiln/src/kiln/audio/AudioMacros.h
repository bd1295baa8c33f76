#pragma once

#include <cstdint>

namespace kiln::experimental {

// Buffers queued on a streaming source.
constexpr int QUEUEBUFFER_NUM = 3;
// Seconds of sound in one queue buffer.
constexpr double QUEUEBUFFER_TIME_STEP = 0.05;
// Files with more PCM than this are streamed instead of decoded whole.
constexpr uint32_t PCMDATA_CACHEMAXSIZE = 1048576;
// Period of a streaming thread's refill check, in milliseconds.
constexpr int STREAM_WAKEUP_MS = 75;
constexpr uint32_t INVALID_AL_BUFFER_ID = 0xFFFFFFFFu;

} // namespace kiln::experimental
