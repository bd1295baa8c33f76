#pragma once

namespace kiln {

// Largest number of characters one log message keeps; longer text is cut.
constexpr int kMaxLogLength = 16380;

// The engine's log: printf-style text plus a line feed, written as UTF-8 to standard
// output (flushed) and handed to the director's console when one exists.
// Any thread may call it; it takes no lock of its own.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace kiln
