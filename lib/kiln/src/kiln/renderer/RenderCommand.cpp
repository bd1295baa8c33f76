#include "kiln/renderer/RenderCommand.h"

#include "kiln/renderer/Camera.h"

namespace kiln {

RenderCommand::RenderCommand() = default;

RenderCommand::~RenderCommand() = default;

void RenderCommand::init(float globalOrder, const Mat4& modelViewTransform, uint32_t flags)
{
    _globalOrder = globalOrder;
    if (flags & FLAGS_RENDER_AS_3D) {
        _is3D = true;
        if (const Camera* camera = Camera::getVisitingCamera())
            _depth = camera->getDepthInView(modelViewTransform);
    } else {
        _is3D = false;
        _depth = 0.0f;
    }
}

} // namespace kiln
