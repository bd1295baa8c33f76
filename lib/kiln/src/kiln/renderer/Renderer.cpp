#include "kiln/renderer/Renderer.h"

namespace kiln {

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

void Renderer::clear() { }

void Renderer::render() { }

} // namespace kiln
