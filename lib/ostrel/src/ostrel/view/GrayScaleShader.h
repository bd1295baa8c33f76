#pragma once

namespace kiln {
class Node;
}

namespace ostrel {

// Draws the node in grey scale: gives it the program state of "CVShaderGrayScale", or of
// "CVShaderGrayScaleETC1" when the node draws with the separate-alpha textured program.
// The framework programs are registered on first use when start-up has not done so.
// A null node is left alone. Main thread, with a current GL context.
void applyGrayScaleShader(kiln::Node* node);

} // namespace ostrel
