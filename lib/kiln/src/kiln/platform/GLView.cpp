#include "kiln/platform/GLView.h"

#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventTouch.h"
#include "kiln/base/Touch.h"
#include "kiln/renderer/Camera.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace kiln {
namespace {

GLContextAttrs s_glContextAttrs;

// The process-wide touch table: one slot per finger down, the used-slot bits
// and the platform id of each slot.
Touch* s_touches[GLView::MAX_TOUCHES] = {};
uint32_t s_indexBitsUsed = 0;
std::map<intptr_t, int> s_touchIdReorderMap;

int takeUnusedIndex()
{
    for (int i = 0; i < GLView::MAX_TOUCHES; ++i) {
        if ((s_indexBitsUsed & (1u << i)) == 0) {
            s_indexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

void freeIndex(int index)
{
    if (index < 0 || index >= GLView::MAX_TOUCHES)
        return;
    s_indexBitsUsed &= ~(1u << index);
}

void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches)
{
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

} // namespace

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    s_glContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return s_glContextAttrs;
}

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    if (_designResolutionSize.equals(Size::ZERO))
        _designResolutionSize = _screenSize;
}

void GLView::renderScene(Scene* scene, Renderer* renderer)
{
    if (scene)
        scene->render(renderer, Mat4::IDENTITY, nullptr);
}

Size GLView::getVisibleSize() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
            (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    }
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const
{
    return Rect(getVisibleOrigin(), getVisibleSize());
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    if (_screenSize.width <= 0 || _screenSize.height <= 0 || _designResolutionSize.width <= 0
        || _designResolutionSize.height <= 0)
        return;

    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    switch (_resolutionPolicy) {
    case ResolutionPolicy::NO_BORDER:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::SHOW_ALL:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FIXED_HEIGHT:
        _scaleX = _scaleY;
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FIXED_WIDTH:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    case ResolutionPolicy::FIT_SAFE_AREA: {
        Size safe = Director::getInstance()->getSafeAreaRectInPixels().size;
        if (safe.equals(Size::ZERO))
            safe = _screenSize;
        const float s
            = std::min(safe.width / _designResolutionSize.width, safe.height / _designResolutionSize.height);
        _scaleX = _scaleY = s;
        _designResolutionSize = Size(_screenSize.width / s, _screenSize.height / s);
        break;
    }
    default:
        break;
    }

    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    _viewPortRect.setRect(
        (_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2, viewPortW, viewPortH);

    Director::getInstance()->onGLViewResolutionChanged(_designResolutionSize);
    if (isOpenGLReady())
        glViewport(0, 0, static_cast<GLsizei>(_screenSize.width), static_cast<GLsizei>(_screenSize.height));
}

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    Camera::setDefaultViewport(
        x * _scaleX + _viewPortRect.origin.x, y * _scaleY + _viewPortRect.origin.y, w * _scaleX, h * _scaleY);
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
        static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
        static_cast<GLsizei>(h * _scaleY));
}

bool GLView::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

Rect GLView::getScissorRect() const
{
    GLfloat params[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, params);
    return Rect((params[0] - _viewPortRect.origin.x) / _scaleX,
        (params[1] - _viewPortRect.origin.y) / _scaleY, params[2] / _scaleX, params[3] / _scaleY);
}

std::vector<Touch*> GLView::getAllTouches()
{
    std::vector<Touch*> touches;
    for (Touch* touch : s_touches) {
        if (touch)
            touches.push_back(touch);
    }
    return touches;
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        if (s_touchIdReorderMap.count(id) != 0)
            continue;
        const int slot = takeUnusedIndex();
        if (slot == -1)
            continue;
        Touch* touch = new Touch();
        s_touches[slot] = touch;
        touch->setTouchInfo(
            slot, (xs[i] - _viewPortRect.origin.x) / _scaleX, (ys[i] - _viewPortRect.origin.y) / _scaleY);
        s_touchIdReorderMap.emplace(id, slot);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    dispatchTouches(EventTouch::EventCode::BEGAN, touches);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesMove(num, ids, xs, ys, nullptr, nullptr);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[], float fs[], float ms[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = s_touchIdReorderMap.find(ids[i]);
        if (it == s_touchIdReorderMap.end())
            continue;
        Touch* touch = s_touches[it->second];
        if (!touch)
            return;
        touch->setTouchInfo(it->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
            (ys[i] - _viewPortRect.origin.y) / _scaleY, fs ? fs[i] : 0.0f, ms ? ms[i] : 0.0f);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    dispatchTouches(EventTouch::EventCode::MOVED, touches);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(int eventCode, int num, intptr_t ids[], float xs[], float ys[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = s_touchIdReorderMap.find(ids[i]);
        if (it == s_touchIdReorderMap.end())
            continue;
        const int slot = it->second;
        Touch* touch = s_touches[slot];
        if (!touch) {
            // A broken table entry aborts the call; the touches already taken out of
            // the table are given back so that they do not leak.
            for (Touch* taken : touches)
                taken->release();
            return;
        }
        touch->setTouchInfo(
            slot, (xs[i] - _viewPortRect.origin.x) / _scaleX, (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
        s_touches[slot] = nullptr;
        freeIndex(slot);
        s_touchIdReorderMap.erase(it);
    }
    if (touches.empty())
        return;
    dispatchTouches(static_cast<EventTouch::EventCode>(eventCode), touches);
    for (Touch* touch : touches)
        touch->release();
}

} // namespace kiln
