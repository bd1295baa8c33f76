#include "kiln/2d/Node.h"
#include "kiln/base/Touch.h"

#include "kiln/renderer/Camera.h"
#include "kiln/renderer/GLProgramState.h"

#include "kiln/2d/Action.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/ChildPathSearch.h"
#include "kiln/2d/Component.h"
#include "kiln/2d/ComponentContainer.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/RefPtr.h"
#include "kiln/math/MathUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kiln {

namespace {

uint32_t fnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

Node* Node::create()
{
    return createAutoreleased(new Node(), [](Node* node) { return node->init(); });
}

Node::Node()
{
    _director = Director::getInstance();
    _scheduler = _director->getScheduler();
    _scheduler->retain();
    _actionManager = _director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = _director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node()
{
    if (_glProgramState) {
        _glProgramState->release();
        _glProgramState = nullptr;
    }
    if (_userObject) {
        _userObject->release();
        _userObject = nullptr;
    }
    for (Node* child : _children) {
        child->_parent = nullptr;
    }
    removeAllComponents();
    _componentContainer.reset();

    stopAllActions();
    unscheduleAllCallbacks();
    _actionManager->release();
    _scheduler->release();

    _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher->release();

    _additionalTransform.reset();
}

bool Node::init()
{
    return true;
}

std::string Node::getDescription() const
{
    char text[64];
    std::snprintf(text, sizeof(text), "<Node | Tag = %d", _tag);
    return text;
}

// ---- z-order ----

void Node::setLocalZOrder(float z)
{
    if (getLocalZOrder() == z) {
        return;
    }
    _setLocalZOrder(z);
    if (_parent) {
        _parent->reorderChild(this, z);
    }
    _eventDispatcher->setDirtyForNode(this);
}

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder != globalZOrder) {
        _globalZOrder = globalZOrder;
        _eventDispatcher->setDirtyForNode(this);
    }
}

// ---- placement ----

void Node::markTransformDirty()
{
    _transformUpdated = _transformDirty = _inverseDirty = true;
}

void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX) {
        return;
    }
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY) {
        return;
    }
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ) {
        return;
    }
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY) {
        return;
    }
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale) {
        return;
    }
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setPosition(const Vec2& position)
{
    setPosition(position.x, position.y);
}

void Node::setPosition(float x, float y)
{
    if (_position.x == x && _position.y == y) {
        return;
    }
    _position.set(x, y);
    markTransformDirty();
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x)
{
    setPosition(x, _position.y);
}

void Node::setPositionY(float y)
{
    setPosition(_position.x, y);
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ) {
        return;
    }
    _positionZ = positionZ;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setNormalizedPosition(const Vec2& position)
{
    if (_normalizedPosition.equals(position)) {
        return;
    }
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX) {
        return;
    }
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY) {
        return;
    }
    _skewY = skewY;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (point.equals(_anchorPoint)) {
        return;
    }
    _anchorPoint = point;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size)
{
    if (size.equals(_contentSize)) {
        return;
    }
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    markTransformDirty();
    _contentSizeDirty = true;
}

void Node::setVisible(bool visible)
{
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    if (_visible) {
        markTransformDirty();
    }
}

void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation) {
        return;
    }
    _rotationZ_X = _rotationZ_Y = rotation;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX) {
        return;
    }
    _rotationZ_X = rotationX;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY) {
        return;
    }
    _rotationZ_Y = rotationY;
    markTransformDirty();
    updateRotationQuat();
}

void Node::setRotation3D(const Vec3& rotation)
{
    if (_rotationX == rotation.x && _rotationY == rotation.y && _rotationZ_X == rotation.z) {
        return;
    }
    markTransformDirty();
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ_Y = _rotationZ_X = rotation.z;
    updateRotationQuat();
}

void Node::setRotationQuat(const Quaternion& quat)
{
    _rotationQuat = quat;
    updateRotation3D();
    markTransformDirty();
}

void Node::updateRotationQuat()
{
    // A skew-rotation (different Z angles) puts no Z rotation in the quaternion: the
    // transform applies the two angles to the axes separately.
    const float halfRadX = _rotationX * 0.5f * kRadiansPerDegree;
    const float halfRadY = _rotationY * 0.5f * kRadiansPerDegree;
    const float halfRadZ = _rotationZ_X == _rotationZ_Y ? -(_rotationZ_X * 0.5f * kRadiansPerDegree) : 0.0f;
    const float coshalfRadX = std::cos(halfRadX);
    const float sinhalfRadX = std::sin(halfRadX);
    const float coshalfRadY = std::cos(halfRadY);
    const float sinhalfRadY = std::sin(halfRadY);
    const float coshalfRadZ = std::cos(halfRadZ);
    const float sinhalfRadZ = std::sin(halfRadZ);
    _rotationQuat.x = sinhalfRadX * coshalfRadY * coshalfRadZ - coshalfRadX * sinhalfRadY * sinhalfRadZ;
    _rotationQuat.y = coshalfRadX * sinhalfRadY * coshalfRadZ + sinhalfRadX * coshalfRadY * sinhalfRadZ;
    _rotationQuat.z = coshalfRadX * coshalfRadY * sinhalfRadZ - sinhalfRadX * sinhalfRadY * coshalfRadZ;
    _rotationQuat.w = coshalfRadX * coshalfRadY * coshalfRadZ + sinhalfRadX * sinhalfRadY * sinhalfRadZ;
}

void Node::updateRotation3D()
{
    const float x = _rotationQuat.x;
    const float y = _rotationQuat.y;
    const float z = _rotationQuat.z;
    const float w = _rotationQuat.w;
    _rotationX = std::atan2(2.0f * (w * x + y * z), 1.0f - 2.0f * (x * x + y * y));
    float sy = 2.0f * (w * y - z * x);
    sy = std::clamp(sy, -1.0f, 1.0f);
    _rotationY = std::asin(sy);
    _rotationZ_X = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
    _rotationX = radiansToDegrees(_rotationX);
    _rotationY = radiansToDegrees(_rotationY);
    _rotationZ_X = _rotationZ_Y = -radiansToDegrees(_rotationZ_X);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition) {
        return;
    }
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// ---- children ----

void Node::addChild(Node* child, float localZOrder, int tag)
{
    addChildHelper(child, localZOrder, tag, "", true);
}

void Node::addChild(Node* child, float localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChild(Node* child, float localZOrder)
{
    addChild(child, localZOrder, child->_name);
}

void Node::addChild(Node* child)
{
    addChild(child, child->getLocalZOrder(), child->_name);
}

void Node::addChildHelper(Node* child, float localZOrder, int tag, const std::string& name, bool setTag)
{
    if (_children.empty()) {
        _children.reserve(4);
    }
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(localZOrder);

    if (setTag) {
        child->setTag(tag);
    } else {
        child->setName(name);
    }
    child->setParent(this);

    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    }
    if (_cascadeOpacityEnabled) {
        updateCascadeOpacity();
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    const uint32_t hash = fnv1a(name);
    for (Node* child : _children) {
        // The hash is compared first; a never-named child has hash 0 and never matches.
        if (child->_hashOfName == hash && child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

bool Node::enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const
{
    size_t subStrStartPos = 0;
    size_t subStrLength = name.length();
    bool searchRecursively = false;
    if (name.length() >= 3 && name.compare(0, 2, "//") == 0) {
        searchRecursively = true;
        subStrStartPos = 2;
        subStrLength -= 2;
    }
    bool searchFromParent = false;
    if (name.length() > 3 && name.compare(name.length() - 3, 3, "/..") == 0) {
        searchFromParent = true;
        subStrLength -= 3;
    }
    std::string newName = name.substr(subStrStartPos, subStrLength);
    if (searchFromParent) {
        newName.insert(0, "[[:alnum:]]+/");
    }
    return ChildPathSearch::run(this, newName, searchRecursively, callback);
}

void Node::setParent(Node* parent)
{
    _parent = parent;
    markTransformDirty();
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (_children.empty()) {
        return;
    }
    const ptrdiff_t index = _children.getIndex(child);
    if (index != -1) {
        detachChild(child, index, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    }
}

void Node::detachChild(Node* child, ptrdiff_t index, bool doCleanup)
{
    // The notifications may run code that drops other references to the child.
    RefPtr<Node> keepAlive(child);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    child->setParent(nullptr);
    // The exit notifications may have changed the list: find the child again.
    if (index >= static_cast<ptrdiff_t>(_children.size())
        || _children.at(static_cast<size_t>(index)) != child) {
        index = _children.getIndex(child);
    }
    if (index != -1) {
        _children.erase(static_cast<size_t>(index));
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Work on a snapshot: the notifications may add or remove children.
    Vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        child->setParent(nullptr);
    }
}

void Node::reorderChild(Node* child, float zOrder)
{
    if (!child) {
        return;
    }
    _reorderChildDirty = true;
    child->_setLocalZOrder(zOrder);
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) {
        return;
    }
    auto& data = _children.data();
    std::stable_sort(data.begin(), data.end(),
        [](const Node* a, const Node* b) { return a->_localZOrder < b->_localZOrder; });
    _reorderChildDirty = false;
    ++_sortCount;
}

// ---- identity ----

void Node::setName(const std::string& name)
{
    _name = name;
    _hashOfName = fnv1a(name);
}

void Node::setUserObject(Ref* userObject)
{
    if (userObject) {
        userObject->retain();
    }
    if (_userObject) {
        _userObject->release();
    }
    _userObject = userObject;
}

// ---- lifecycle ----

void Node::onEnter()
{
    if (_onEnterCallback) {
        _onEnterCallback();
    }
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->onEnter();
    }
    _isTransitionFinished = false;
    // Children may remove siblings from their onEnter: walk a retained snapshot.
    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onEnter();
        }
    }
    this->resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    if (_onEnterTransitionDidFinishCallback) {
        _onEnterTransitionDidFinishCallback();
    }
    _isTransitionFinished = true;
    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart()
{
    if (_onExitTransitionDidStartCallback) {
        _onExitTransitionDidStartCallback();
    }
    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit()
{
    if (_onExitCallback) {
        _onExitCallback();
    }
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->onExit();
    }
    this->pause();
    _running = false;
    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->onExit();
        }
    }
}

void Node::cleanup()
{
    stopAllActions();
    _scheduler->unscheduleAllForTarget(this);
    const Vector<Node*> children(_children);
    for (Node* child : children) {
        if (child->_parent == this) {
            child->cleanup();
        }
    }
}

// ---- visiting ----

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_usingNormalizedPosition) {
        if ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty) {
            if (_parent) {
                const Size& s = _parent->getContentSize();
                _position.set(_normalizedPosition.x * s.width, _normalizedPosition.y * s.height);
            }
            markTransformDirty();
            _normalizedPositionDirty = false;
        }
    }
    // A camera that does not see this node leaves its matrix for a camera that does.
    if (!isVisitableByVisitingCamera()) {
        return parentFlags;
    }
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);
    if (flags & FLAGS_DIRTY_MASK) {
        _modelViewTransform = transform(parentTransform);
    }
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::draw(Renderer*, const Mat4&, uint32_t) { }

void Node::draw()
{
    draw(_director->getRenderer(), _modelViewTransform, 1);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // A node its camera does not see still visits its children, which test for themselves.
    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        sortAllChildren();
        size_t i = 0;
        // Children below zero draw before this node.
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            if (!child || child->_localZOrder >= 0) {
                break;
            }
            child->visit(renderer, _modelViewTransform, flags);
        }
        if (visibleByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
        for (; i < _children.size(); ++i) {
            _children.at(i)->visit(renderer, _modelViewTransform, flags);
        }
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }
}

void Node::visit()
{
    visit(_director->getRenderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
}

bool Node::isVisitableByVisitingCamera() const
{
    const Camera* camera = Camera::getVisitingCamera();
    return !camera || (camera->getCameraFlag() & _cameraMask) != 0;
}

void Node::setGLProgramState(GLProgramState* glProgramState)
{
    if (glProgramState == _glProgramState) {
        return;
    }
    if (_glProgramState) {
        _glProgramState->release();
    }
    _glProgramState = glProgramState;
    if (_glProgramState) {
        _glProgramState->retain();
        _glProgramState->setNodeBinding(this);
    }
}

void Node::setGLProgram(GLProgram* glProgram)
{
    if (_glProgramState && _glProgramState->getGLProgram() == glProgram) {
        return;
    }
    setGLProgramState(glProgram ? GLProgramState::getOrCreateWithGLProgram(glProgram) : nullptr);
}

GLProgram* Node::getGLProgram() const
{
    return _glProgramState ? _glProgramState->getGLProgram() : nullptr;
}

Scene* Node::getScene() const
{
    if (!_parent) {
        return nullptr;
    }
    const Node* root = _parent;
    while (root->_parent) {
        root = root->_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

Rect Node::getBoundingBox() const
{
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return getNodeToParentAffineTransform().apply(rect);
}

// ---- services ----

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher) {
        return;
    }
    _eventDispatcher->removeEventListenersForTarget(this);
    if (dispatcher) {
        dispatcher->retain();
    }
    _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager) {
        return;
    }
    stopAllActions();
    if (actionManager) {
        actionManager->retain();
    }
    _actionManager->release();
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action)
{
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions()
{
    if (_actionManager) {
        _actionManager->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action)
{
    _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler) {
        return;
    }
    _scheduler->unscheduleAllForTarget(this);
    if (scheduler) {
        scheduler->retain();
    }
    _scheduler->release();
    _scheduler = scheduler;
}

void Node::scheduleUpdateWithPriority(int priority)
{
    _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    _scheduler->unscheduleUpdate(this);
}

bool Node::isScheduled(const std::string& key) const
{
    return _scheduler->isScheduled(key, this);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
    float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, 0, 0, delay, !_running, key);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unschedule(const std::string& key)
{
    _scheduler->unschedule(key, this);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (selector) {
        _scheduler->unschedule(selector, this);
    }
}

void Node::unscheduleAllCallbacks()
{
    _scheduler->unscheduleAllForTarget(this);
}

void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float delta)
{
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->visit(delta);
    }
}

// ---- transforms ----

void Node::updateTransform()
{
    for (Node* child : _children) {
        child->updateTransform();
    }
}

const Mat4& Node::getNodeToParentTransform() const
{
    if (_transformDirty) {
        float x = _position.x;
        float y = _position.y;
        const float z = _positionZ;
        if (_ignoreAnchorPointForPosition) {
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }

        Mat4 translation;
        Mat4::createTranslation(x, y, z, &translation);
        Mat4::createRotation(_rotationQuat, &_transform);

        if (_rotationZ_X != _rotationZ_Y) {
            // Skew-rotation: the X and Y axes turn by different angles.
            const float radiansX = -degreesToRadians(_rotationZ_X);
            const float radiansY = -degreesToRadians(_rotationZ_Y);
            const float cx = std::cos(radiansX);
            const float sx = std::sin(radiansX);
            const float cy = std::cos(radiansY);
            const float sy = std::sin(radiansY);
            const float m0 = _transform.m[0], m1 = _transform.m[1], m4 = _transform.m[4],
                        m5 = _transform.m[5], m8 = _transform.m[8], m9 = _transform.m[9];
            _transform.m[0] = cy * m0 - sx * m1;
            _transform.m[4] = cy * m4 - sx * m5;
            _transform.m[8] = cy * m8 - sx * m9;
            _transform.m[1] = sy * m0 + cx * m1;
            _transform.m[5] = sy * m4 + cx * m5;
            _transform.m[9] = sy * m8 + cx * m9;
        }
        _transform = translation * _transform;

        if (_scaleX != 1.0f) {
            _transform.m[0] *= _scaleX;
            _transform.m[1] *= _scaleX;
            _transform.m[2] *= _scaleX;
        }
        if (_scaleY != 1.0f) {
            _transform.m[4] *= _scaleY;
            _transform.m[5] *= _scaleY;
            _transform.m[6] *= _scaleY;
        }
        if (_scaleZ != 1.0f) {
            _transform.m[8] *= _scaleZ;
            _transform.m[9] *= _scaleZ;
            _transform.m[10] *= _scaleZ;
        }

        if (_skewX != 0.0f || _skewY != 0.0f) {
            Mat4 skew;
            skew.m[1] = std::tan(degreesToRadians(_skewY));
            skew.m[4] = std::tan(degreesToRadians(_skewX));
            _transform = _transform * skew;
        }

        if (!_anchorPointInPoints.isZero()) {
            const float ax = -_anchorPointInPoints.x;
            const float ay = -_anchorPointInPoints.y;
            _transform.m[12] += _transform.m[0] * ax + _transform.m[4] * ay;
            _transform.m[13] += _transform.m[1] * ax + _transform.m[5] * ay;
            _transform.m[14] += _transform.m[2] * ax + _transform.m[6] * ay;
        }
    }

    if (_additionalTransform) {
        if (_transformDirty) {
            _additionalTransform[1] = _transform;
        }
        if (_transformUpdated) {
            _transform = _additionalTransform[1] * _additionalTransform[0];
        }
    }
    _transformDirty = _additionalTransformDirty = false;
    return _transform;
}

Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    Mat4 t(getNodeToParentTransform());
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent()) {
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    return AffineTransform::fromMat4(getNodeToParentTransform());
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform t(getNodeToParentAffineTransform());
    for (const Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent()) {
        t = t.concat(p->getNodeToParentAffineTransform());
    }
    return t;
}

void Node::setNodeToParentTransform(const Mat4& transform)
{
    _transform = transform;
    _transformDirty = false;
    _transformUpdated = true;
    if (_additionalTransform) {
        _additionalTransform[1] = transform;
    }
}

void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (!additionalTransform) {
        _additionalTransform.reset();
    } else {
        if (!_additionalTransform) {
            _additionalTransform.reset(new Mat4[2]);
            _additionalTransform[1] = _transform;
        } else if (std::memcmp(_additionalTransform[0].m, additionalTransform->m, sizeof(Mat4::m)) == 0) {
            return;
        }
        _additionalTransform[0] = *additionalTransform;
    }
    _inverseDirty = _additionalTransformDirty = _transformUpdated = true;
}

const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    return AffineTransform::fromMat4(getParentToNodeTransform());
}

Mat4 Node::getNodeToWorldTransform() const
{
    return getNodeToParentTransform(nullptr);
}

AffineTransform Node::getNodeToWorldAffineTransform() const
{
    return getNodeToParentAffineTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().getInversed();
}

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return getNodeToWorldAffineTransform().invert();
}

Mat4 Node::transform(const Mat4& parentTransform)
{
    return parentTransform * getNodeToParentTransform();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    const Mat4 tmp = getWorldToNodeTransform();
    const Vec3 ret = tmp.transformVector(worldPoint.x, worldPoint.y, 0.0f, 1.0f);
    return { ret.x, ret.y };
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    const Mat4 tmp = getNodeToWorldTransform();
    const Vec3 ret = tmp.transformVector(nodePoint.x, nodePoint.y, 0.0f, 1.0f);
    return { ret.x, ret.y };
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// ---- components ----

bool Node::addComponent(Component* component)
{
    if (!_componentContainer) {
        _componentContainer = std::make_unique<ComponentContainer>(this);
    }
    // Components are ticked by this node's update, even when the add fails.
    scheduleUpdate();
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name)
{
    return _componentContainer && _componentContainer->remove(name);
}

bool Node::removeComponent(Component* component)
{
    return _componentContainer && _componentContainer->remove(component);
}

void Node::removeAllComponents()
{
    if (_componentContainer) {
        _componentContainer->removeAll();
    }
}

Component* Node::getComponent(const std::string& name) const
{
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

// ---- colour and opacity ----

void Node::setOpacity(uint8_t opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255.0f);
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    if (_cascadeOpacityEnabled == cascadeOpacityEnabled) {
        return;
    }
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity()
{
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color)
{
    if (color == _realColor) {
        return;
    }
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255.0f);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255.0f);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255.0f);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    if (_cascadeColorEnabled == cascadeColorEnabled) {
        return;
    }
    _cascadeColorEnabled = cascadeColorEnabled;
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) {
        parentColor = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (Node* child : _children) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    _cameraMask = mask;
    if (applyChildren) {
        for (Node* child : _children) {
            child->setCameraMask(mask, applyChildren);
        }
    }
}

} // namespace kiln
