#pragma once

namespace kiln {

class Console;

// Largest number of characters one log message keeps; longer text is cut.
constexpr int kMaxLogLength = 16380;

// The engine's log: printf-style text plus a line feed, written as UTF-8 to standard
// output (flushed) and handed to the director's console when one exists.
// Any thread may call it: the console is reached under a lock that the director also
// takes when it lets its console go, never through the director itself.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The console log texts are handed to (null for none). The director sets its own when
// it is made and clears it before it is destroyed; the console is not retained.
void setLogConsole(Console* console);

} // namespace kiln
