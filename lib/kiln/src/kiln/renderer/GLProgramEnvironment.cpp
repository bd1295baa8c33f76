#include "kiln/renderer/GLProgramEnvironment.h"

#include <fstream>
#include <sstream>

namespace kiln::GLProgramEnvironment {

Director* director()
{
    return nullptr;
}

const Mat4& projectionMatrix(Director*, size_t)
{
    return Mat4::IDENTITY;
}

size_t projectionStackCount(Director*)
{
    return 1;
}

float elapsedTime(Director*)
{
    return 0.0f;
}

std::string readShaderFile(const std::string& filename)
{
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kiln::GLProgramEnvironment
