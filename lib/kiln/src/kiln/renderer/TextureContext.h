#pragma once

#include <cstddef>

namespace kiln {

class Scheduler;

// What textures and texture atlases need from the rest of the engine, in one place:
// the GL's capabilities (from the configuration), the director's content scale factor
// and the renderer's draw statistics. Main thread only, except the capability reads,
// which the texture loader thread makes too (the configuration is not written then).
namespace texture_context {

int maxTextureSize();
bool supportsS3TC();
bool supportsATITC();
bool supportsPVRTC();
bool supportsBGRA8888();
bool supportsAnyCompressedFormat();
float contentScaleFactor();
void addDrawStats(size_t batches, size_t vertices);
// The director's scheduler, or null while there is none.
Scheduler* scheduler();

} // namespace texture_context

} // namespace kiln
