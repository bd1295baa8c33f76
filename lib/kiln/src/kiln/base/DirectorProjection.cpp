// The director's projection of the world onto the window: its matrix stacks, the
// projection modes, the GL defaults and clear colour, and the conversions between
// window and world coordinates. Main thread only.
#include "kiln/2d/Node.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/FrameBuffer.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"

#include <cmath>

namespace kiln {

namespace {

// Eye distance for the 3D projection: height / 1.1566, the value the game's layouts
// were tuned with (a 60-degree field of view would give 1.1547).
float zEye(float height)
{
    return height / 1.1566f;
}

} // namespace

// ---- matrix stacks ----

void Director::initMatrixStack()
{
    _projectionMatrixStackList.clear();
    _projectionMatrixStackList.emplace_back(1, Mat4::IDENTITY);
}

void Director::pushMatrix(MATRIX_STACK_TYPE type)
{
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
        pushProjectionMatrix(0);
}

void Director::popMatrix(MATRIX_STACK_TYPE type)
{
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
        popProjectionMatrix(0);
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type)
{
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
        loadProjectionIdentityMatrix(0);
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
        loadProjectionMatrix(mat, 0);
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat)
{
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION && !_projectionMatrixStackList.empty())
        _projectionMatrixStackList[0].back() *= mat;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const
{
    if (type == MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)
        return getProjectionMatrix(0);
    return Mat4::IDENTITY;
}

void Director::pushProjectionMatrix(size_t index)
{
    if (index < _projectionMatrixStackList.size()) {
        std::vector<Mat4>& stack = _projectionMatrixStackList[index];
        stack.push_back(stack.back());
    }
}

void Director::popProjectionMatrix(size_t index)
{
    // The bottom matrix stays: an unbalanced pop must not leave an empty stack behind.
    if (index < _projectionMatrixStackList.size() && _projectionMatrixStackList[index].size() > 1)
        _projectionMatrixStackList[index].pop_back();
}

void Director::loadProjectionIdentityMatrix(size_t index)
{
    loadProjectionMatrix(Mat4::IDENTITY, index);
}

void Director::loadProjectionMatrix(const Mat4& mat, size_t index)
{
    if (index < _projectionMatrixStackList.size())
        _projectionMatrixStackList[index].back() = mat;
}

const Mat4& Director::getProjectionMatrix(size_t index) const
{
    if (index < _projectionMatrixStackList.size())
        return _projectionMatrixStackList[index].back();
    return Mat4::IDENTITY;
}

// ---- projection ----

void Director::setGLDefaultValues()
{
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setDepthTest(false);
    setProjection(_projection);
}

void Director::setDepthTest(bool on)
{
    _renderer->setDepthTest(on);
}

void Director::setViewport()
{
    if (_openGLView)
        _openGLView->setViewPortInPoints(0, 0, _winSizeInPoints.width, _winSizeInPoints.height);
}

void Director::setProjection(Projection projection)
{
    const Size size = _winSizeInPoints;
    if (size.width == 0 || size.height == 0)
        return;

    setViewport();

    switch (projection) {
    case Projection::_2D: {
        Mat4 orthographic;
        Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &orthographic);
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, orthographic);
        break;
    }
    case Projection::_3D: {
        const float eye = zEye(size.height);
        Mat4 perspective, lookAt;
        Mat4::createPerspective(60, size.width / size.height, 10, eye + size.height / 2, &perspective);
        Mat4::createLookAt(Vec3(size.width / 2, size.height / 2, eye),
            Vec3(size.width / 2, size.height / 2, 0), Vec3(0, 1, 0), &lookAt);
        loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, perspective * lookAt);
        break;
    }
    case Projection::CUSTOM:
        break;
    }

    _projection = projection;
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
    // Every scene the director holds re-fits its default camera to the new projection.
    for (Scene* scene : _scenesStack)
        scene->onProjectionChanged();
    if (_runningScene && !_scenesStack.contains(_runningScene))
        _runningScene->onProjectionChanged();
}

void Director::setClearColor(const Color4F& clearColor)
{
    _renderer->setClearColor(clearColor);
    if (_defaultFBO)
        _defaultFBO->setClearColor(clearColor);
}

void Director::setContentScaleFactor(float scaleFactor)
{
    if (scaleFactor != _contentScaleFactor) {
        _contentScaleFactor = scaleFactor;
        _isStatusLabelUpdated = true;
    }
}

void Director::setNotificationNode(Node* node)
{
    if (node == _notificationNode)
        return;
    if (node)
        node->retain();
    if (_notificationNode)
        _notificationNode->release();
    _notificationNode = node;
}

// ---- sizes ----

Size Director::getWinSizeInPixels() const
{
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

Rect Director::getSafeAreaRect() const
{
    const float scaleX = _openGLView ? _openGLView->getScaleX() : 1.0f;
    const float scaleY = _openGLView ? _openGLView->getScaleY() : 1.0f;
    return Rect(std::round(_safeAreaRect.origin.x / scaleX), std::round(_safeAreaRect.origin.y / scaleY),
        std::round(_safeAreaRect.size.width / scaleX), std::round(_safeAreaRect.size.height / scaleY));
}

// ---- coordinates ----

Vec2 Director::convertToGL(const Vec2& uiPoint) const
{
    const Mat4& projection = getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Mat4 inverse = projection.getInversed();
    const float z = projection.m[14] / projection.m[15];
    const Size design = _openGLView ? _openGLView->getDesignResolutionSize() : _winSizeInPoints;
    const Vec4 clip(2.0f * uiPoint.x / design.width - 1.0f, 1.0f - 2.0f * uiPoint.y / design.height, z, 1.0f);
    const Vec4 world = inverse.transformVector(clip);
    return Vec2(world.x / world.w, world.y / world.w);
}

Vec2 Director::convertToUI(const Vec2& glPoint) const
{
    const Mat4& projection = getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const Vec4 clip = projection.transformVector(Vec4(glPoint.x, glPoint.y, 0.0f, 1.0f));
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    const Size design = _openGLView ? _openGLView->getDesignResolutionSize() : _winSizeInPoints;
    return Vec2(design.width * (x * 0.5f + 0.5f), design.height * (0.5f - y * 0.5f));
}

} // namespace kiln
