#include "kiln/platform/GLView.h"

#include "kiln/renderer/Camera.h"

#include "kiln/2d/Scene.h"

namespace kiln {

namespace {
GLContextAttrs s_glContextAttrs;
} // namespace

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    if (_designResolutionSize.equals(Size::ZERO)) {
        _designResolutionSize = _screenSize;
    }
}

void GLView::renderScene(Scene* scene, Renderer* renderer)
{
    if (scene) {
        scene->render(renderer, Mat4::IDENTITY, nullptr);
    }
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    Camera::setDefaultViewport(x * _scaleX, y * _scaleY, w * _scaleX, h * _scaleY);
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    s_glContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return s_glContextAttrs;
}

} // namespace kiln
