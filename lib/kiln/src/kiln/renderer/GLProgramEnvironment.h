#pragma once

#include "kiln/math/Mat4.h"

#include <cstddef>
#include <string>

namespace kiln {

class Director;

// What a program reads from the rest of the engine while it fills its built-in
// uniforms and loads shader files: the director's projection stacks and clock, and
// the file utilities. Main thread only.
namespace GLProgramEnvironment {

Director* director();
const Mat4& projectionMatrix(Director* director, size_t index);
size_t projectionStackCount(Director* director);
// Seconds of animation: frames drawn times the animation interval.
float elapsedTime(Director* director);
// The whole text of a shader file, or an empty string.
std::string readShaderFile(const std::string& filename);

} // namespace GLProgramEnvironment

} // namespace kiln
