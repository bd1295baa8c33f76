#pragma once

#include "app/SingleInstanceLock.h"

#include <string>

namespace brimvale {

// The client's start: takes the single-instance lock at `lockPath` (exit code 1 at once
// when another client holds it), applies the command line, builds the application
// delegate and returns the engine loop's result as the exit code. Main thread only.
int runClient(int argc, char** argv, const std::string& lockPath);

// The first link argument ("scheme://...", as an x-scheme-handler desktop entry passes
// it) becomes the current app source; the first other argument becomes the stored
// resource root ("/" appended when missing). Other arguments are ignored.
void applyCommandLine(int argc, char** argv);

} // namespace brimvale
