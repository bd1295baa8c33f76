#include "kiln/renderer/Camera.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/CameraBackgroundBrush.h"
#include "kiln/renderer/FrameBuffer.h"
#include "kiln/renderer/GLApi.h"

#include <algorithm>
#include <cstring>

namespace kiln {

namespace {

Camera* visitingCamera = nullptr;
Vec4 defaultViewport(0, 0, 1, 1);

} // namespace

Camera* Camera::create()
{
    auto* camera = new Camera();
    camera->initDefault();
    camera->autorelease();
    camera->setDepth(0);
    return camera;
}

Camera* Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    auto* camera = new Camera();
    camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    auto* camera = new Camera();
    camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::getDefaultCamera()
{
    Director* director = Director::getInstanceIfExists();
    Scene* scene = director ? director->getRunningScene() : nullptr;
    return scene ? scene->getDefaultCamera() : nullptr;
}

Camera* Camera::getVisitingCamera()
{
    return visitingCamera;
}

void Camera::setVisitingCamera(Camera* camera)
{
    visitingCamera = camera;
}

const Vec4& Camera::getDefaultViewport()
{
    return defaultViewport;
}

void Camera::setDefaultViewport(float left, float bottom, float width, float height)
{
    defaultViewport = Vec4(left, bottom, width, height);
}

Camera::Camera()
{
    _clearBrush = CameraBackgroundBrush::createDepthBrush(1.0f);
    if (_clearBrush)
        _clearBrush->retain();
}

Camera::~Camera()
{
    if (_fbo)
        _fbo->release();
    if (_clearBrush)
        _clearBrush->release();
}

bool Camera::initDefault()
{
    const Size size = _director->getWinSize();
    switch (_director->getProjection()) {
    case Director::Projection::_2D:
        initOrthographic(size.width, size.height, -1024, 1024);
        setPosition3D(Vec3(0, 0, 0));
        setRotation3D(Vec3(0, 0, 0));
        break;
    case Director::Projection::_3D: {
        const float zEye = size.height / 1.1566f;
        initPerspective(60, size.width / size.height, 10, zEye + size.height / 2.0f);
        setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zEye));
        lookAt(Vec3(size.width / 2.0f, size.height / 2.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f));
        break;
    }
    default:
        break;
    }
    return true;
}

bool Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
{
    _type = Type::PERSPECTIVE;
    _fieldOfView = fieldOfView;
    _aspectRatio = aspectRatio;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane, &_projection);
    _viewProjectionDirty = true;
    return true;
}

bool Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane)
{
    _type = Type::ORTHOGRAPHIC;
    _zoom[0] = zoomX;
    _zoom[1] = zoomY;
    _nearPlane = nearPlane;
    _farPlane = farPlane;
    Mat4::createOrthographicOffCenter(0, zoomX, 0, zoomY, nearPlane, farPlane, &_projection);
    _viewProjectionDirty = true;
    return true;
}

const Mat4& Camera::getViewMatrix() const
{
    const Mat4 viewInv = getNodeToWorldTransform();
    if (std::memcmp(viewInv.m, _viewInv.m, sizeof(viewInv.m)) != 0) {
        _viewProjectionDirty = true;
        _viewInv = viewInv;
        _view = viewInv.getInversed();
    }
    return _view;
}

const Mat4& Camera::getViewProjectionMatrix() const
{
    getViewMatrix();
    if (_viewProjectionDirty) {
        _viewProjectionDirty = false;
        Mat4::multiply(_projection, _view, &_viewProjection);
    }
    return _viewProjection;
}

void Camera::setAdditionalProjection(const Mat4& mat)
{
    _projection = mat * _projection;
    getViewProjectionMatrix();
    _viewProjectionDirty = true;
}

void Camera::lookAt(const Vec3& target, const Vec3& up)
{
    Vec3 u = up;
    u.normalize();
    Vec3 z = getPosition3D() - target;
    z.normalize();
    Vec3 x = Vec3::cross(u, z);
    x.normalize();
    Vec3 y = Vec3::cross(z, x);
    y.normalize();

    Mat4 rotation;
    rotation.m[0] = x.x;
    rotation.m[1] = x.y;
    rotation.m[2] = x.z;
    rotation.m[3] = 0;
    rotation.m[4] = y.x;
    rotation.m[5] = y.y;
    rotation.m[6] = y.z;
    rotation.m[7] = 0;
    rotation.m[8] = z.x;
    rotation.m[9] = z.y;
    rotation.m[10] = z.z;
    rotation.m[11] = 0;

    Quaternion quaternion;
    rotation.getRotation(&quaternion);
    quaternion.normalize();
    setRotationQuat(quaternion);
}

float Camera::getDepthInView(const Mat4& transform) const
{
    const Mat4 camView = getNodeToWorldTransform().getInversed();
    return -(camView.m[2] * transform.m[12] + camView.m[6] * transform.m[13] + camView.m[10] * transform.m[14]
        + camView.m[14]);
}

Vec2 Camera::projectGL(const Vec3& src) const
{
    const Size size = _director->getWinSize();
    const Vec4 clip = getViewProjectionMatrix().transformVector(Vec4(src.x, src.y, src.z, 1.0f));
    return Vec2((clip.x / clip.w + 1.0f) * 0.5f * size.width, (clip.y / clip.w + 1.0f) * 0.5f * size.height);
}

Vec3 Camera::unprojectGL(const Vec3& src) const
{
    const Size size = _director->getWinSize();
    const Vec4 ndc(
        2.0f * src.x / size.width - 1.0f, 2.0f * src.y / size.height - 1.0f, 2.0f * src.z - 1.0f, 1.0f);
    const Vec4 p = getViewProjectionMatrix().getInversed().transformVector(ndc);
    if (p.w != 0.0f)
        return Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    return Vec3(p.x, p.y, p.z);
}

void Camera::setDepth(int8_t depth)
{
    if (_depth == depth)
        return;
    _depth = depth;
    if (_scene)
        _scene->setCameraOrderDirty();
}

int Camera::getRenderOrder() const
{
    const int base = _fbo ? static_cast<int>(_fbo->getFBO()) << 8 : 127 << 8;
    return base + _depth;
}

void Camera::setScene(Scene* scene)
{
    if (_scene == scene)
        return;
    if (_scene)
        _scene->removeCamera(this);
    _scene = nullptr;
    if (scene) {
        _scene = scene;
        scene->addCamera(this);
    }
}

void Camera::setViewport(float left, float bottom, float width, float height)
{
    _viewport[0] = left;
    _viewport[1] = bottom;
    _viewport[2] = width;
    _viewport[3] = height;
}

void Camera::setFrameBufferObject(experimental::FrameBuffer* fbo)
{
    if (fbo == _fbo)
        return;
    if (fbo)
        fbo->retain();
    if (_fbo)
        _fbo->release();
    _fbo = fbo;
    if (_scene)
        _scene->setCameraOrderDirty();
}

void Camera::setBackgroundBrush(CameraBackgroundBrush* brush)
{
    if (brush == _clearBrush)
        return;
    if (brush)
        brush->retain();
    if (_clearBrush)
        _clearBrush->release();
    _clearBrush = brush;
}

void Camera::apply()
{
    _viewProjectionUpdated = _transformUpdated;
    if (_fbo)
        _fbo->applyFBO();
    gl().getIntegerv(GL_VIEWPORT, _oldViewport);
    if (_fbo) {
        const float width = static_cast<float>(_fbo->getWidth());
        const float height = static_cast<float>(_fbo->getHeight());
        gl().viewport(static_cast<GLint>(_viewport[0] * width), static_cast<GLint>(_viewport[1] * height),
            static_cast<GLsizei>(_viewport[2] * width), static_cast<GLsizei>(_viewport[3] * height));
    } else {
        gl().viewport(static_cast<GLint>(defaultViewport.x), static_cast<GLint>(defaultViewport.y),
            static_cast<GLsizei>(defaultViewport.z), static_cast<GLsizei>(defaultViewport.w));
    }
}

void Camera::clearBackground()
{
    if (_clearBrush)
        _clearBrush->drawBackground(this);
}

void Camera::restore()
{
    if (_fbo)
        _fbo->restoreFBO();
    gl().viewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
}

void Camera::onEnter()
{
    if (!_scene) {
        if (Scene* scene = Node::getScene())
            setScene(scene);
    }
    Node::onEnter();
}

void Camera::onExit()
{
    setScene(nullptr);
    Node::onExit();
}

void Camera::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    _viewProjectionUpdated = _transformUpdated;
    Node::visit(renderer, parentTransform, parentFlags);
}

bool isScreenPointInRect(
    const Vec2& point, const Camera* camera, const Mat4& worldToNode, const Rect& rect, Vec3* hitPoint)
{
    if (!camera || rect.size.width <= 0 || rect.size.height <= 0)
        return false;
    Vec3 nearPoint = camera->unprojectGL(Vec3(point.x, point.y, -1.0f));
    Vec3 farPoint = camera->unprojectGL(Vec3(point.x, point.y, 1.0f));
    worldToNode.transformPoint(&nearPoint);
    worldToNode.transformPoint(&farPoint);
    const Vec3 direction = farPoint - nearPoint;
    if (direction.z == 0.0f)
        return false;
    const float t = -nearPoint.z / direction.z;
    const Vec3 hit(nearPoint.x + direction.x * t, nearPoint.y + direction.y * t, 0.0f);
    if (hitPoint)
        *hitPoint = hit;
    return hit.x >= rect.getMinX() && hit.x <= rect.getMaxX() && hit.y >= rect.getMinY()
        && hit.y <= rect.getMaxY();
}

} // namespace kiln
