#include "kiln/ui/Layout.h"

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/LayerGradient.h"
#include "kiln/2d/StencilStateManager.h"
#include "kiln/base/Director.h"
#include "kiln/math/Vec3.h"
#include "kiln/platform/GLView.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/ui/LayoutParameter.h"
#include "kiln/ui/Scale9Sprite.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kiln::ui {

Layout* Layout::create()
{
    return createAutoreleased(new Layout(), [](Layout* layout) { return layout->init(); });
}

Layout::Layout()
    : _stencilStateManager(std::make_unique<StencilStateManager>())
{
}

Layout::~Layout()
{
    if (_clippingStencil) {
        _clippingStencil->release();
    }
}

bool Layout::init()
{
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

// ---- children ----

void Layout::supplyLayoutParameter(Widget* widget)
{
    LayoutParameter* parameter = widget->getLayoutParameter();
    switch (_layoutType) {
    case Type::VERTICAL:
    case Type::HORIZONTAL:
        if (!dynamic_cast<LinearLayoutParameter*>(parameter)) {
            widget->setLayoutParameter(LinearLayoutParameter::create());
        }
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(parameter)) {
            widget->setLayoutParameter(RelativeLayoutParameter::create());
        }
        break;
    case Type::ABSOLUTE:
        break;
    }
}

void Layout::addChild(Node* child)
{
    addChild(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChild(Node* child, float localZOrder)
{
    addChild(child, localZOrder, child->getTag());
}

void Layout::addChild(Node* child, float localZOrder, int tag)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        supplyLayoutParameter(widget);
    }
    Widget::addChild(child, localZOrder, tag);
    _doLayoutDirty = true;
}

void Layout::addChild(Node* child, float localZOrder, const std::string& name)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        supplyLayoutParameter(widget);
    }
    Widget::addChild(child, localZOrder, name);
    _doLayoutDirty = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    _doLayoutDirty = true;
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
    _doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    _doLayoutDirty = true;
}

// ---- placement ----

void Layout::setLayoutType(Type type)
{
    _layoutType = type;
    for (Node* child : getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            supplyLayoutParameter(widget);
        }
    }
    _doLayoutDirty = true;
}

LayoutManager* Layout::createLayoutManager()
{
    switch (_layoutType) {
    case Type::VERTICAL:
        return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL:
        return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE:
        return RelativeLayoutManager::create();
    case Type::ABSOLUTE:
        break;
    }
    return nullptr;
}

void Layout::doLayout()
{
    if (!_doLayoutDirty) {
        return;
    }
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager()) {
        manager->doLayout(this);
    }
    _doLayoutDirty = false;
}

void Layout::forceDoLayout()
{
    requestDoLayout();
    doLayout();
}

// ---- lifecycle and size ----

void Layout::onEnter()
{
    Widget::onEnter();
    if (_clippingStencil) {
        _clippingStencil->onEnter();
    }
    _doLayoutDirty = true;
    _clippingRectDirty = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (_clippingStencil) {
        _clippingStencil->onExit();
    }
}

void Layout::setCameraMask(unsigned short mask, bool applyChildren)
{
    Widget::setCameraMask(mask, applyChildren);
    if (_clippingStencil) {
        _clippingStencil->setCameraMask(mask, applyChildren);
    }
}

void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    drawStencilRect();
    _doLayoutDirty = true;
    _clippingRectDirty = true;
    if (_backGroundImage) {
        fitBackGroundImage();
    }
    if (_colorRender) {
        _colorRender->setContentSize(getContentSize());
    }
    if (_gradientRender) {
        _gradientRender->setContentSize(getContentSize());
    }
}

// ---- background ----

void Layout::addBackGroundImage()
{
    _backGroundImage = Scale9Sprite::create();
    _backGroundImage->setScale9Enabled(false);
    addProtectedChild(_backGroundImage, -1, -1);
    _backGroundImage->setPosition(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
}

void Layout::fitBackGroundImage()
{
    const Size& size = getContentSize();
    _backGroundImage->setPosition(size.width / 2.0f, size.height / 2.0f);
    _backGroundImage->setPreferredSize(_backGroundScale9Enabled ? size : _backGroundImageTextureSize);
}

void Layout::setBackGroundImage(const std::string& fileName, TextureResType texType)
{
    if (fileName.empty()) {
        return;
    }
    if (!_backGroundImage) {
        addBackGroundImage();
    }
    _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
    _backGroundImageFileName = fileName;
    _bgImageTexType = texType;
    if (texType == TextureResType::LOCAL) {
        _backGroundImage->initWithFile(fileName);
    } else {
        _backGroundImage->initWithSpriteFrameName(fileName);
    }
    _backGroundImage->setScale9Enabled(_backGroundScale9Enabled);
    _backGroundImageTextureSize = _backGroundImage->getContentSize();
    fitBackGroundImage();
    _backGroundImage->setColor(_backGroundImageColor);
    _backGroundImage->setOpacity(_backGroundImageOpacity);
}

void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (_backGroundScale9Enabled == enabled) {
        return;
    }
    if (!_backGroundImage) {
        addBackGroundImage();
        setBackGroundImage(_backGroundImageFileName, _bgImageTexType);
    }
    _backGroundScale9Enabled = enabled;
    _backGroundImage->setScale9Enabled(enabled);
    fitBackGroundImage();
    setBackGroundImageCapInsets(_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    _backGroundImageCapInsets = capInsets;
    if (_backGroundScale9Enabled && _backGroundImage) {
        _backGroundImage->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (_colorType == type) {
        return;
    }
    auto dropColour = [this] {
        if (_colorRender) {
            removeProtectedChild(_colorRender, true);
            _colorRender = nullptr;
        }
    };
    auto dropGradient = [this] {
        if (_gradientRender) {
            removeProtectedChild(_gradientRender, true);
            _gradientRender = nullptr;
        }
    };
    switch (_colorType) {
    case BackGroundColorType::NONE:
        dropColour();
        dropGradient();
        break;
    case BackGroundColorType::SOLID:
        dropColour();
        break;
    case BackGroundColorType::GRADIENT:
        dropGradient();
        break;
    }
    _colorType = type;
    const Size& size = getContentSize();
    if (type == BackGroundColorType::SOLID) {
        _colorRender = LayerColor::create();
        _colorRender->setContentSize(size);
        _colorRender->setOpacity(_cOpacity);
        _colorRender->setColor(_cColor);
        addProtectedChild(_colorRender, -2, -1);
    } else if (type == BackGroundColorType::GRADIENT) {
        _gradientRender = LayerGradient::create();
        _gradientRender->setContentSize(size);
        _gradientRender->setOpacity(_cOpacity);
        _gradientRender->setStartColor(_gStartColor);
        _gradientRender->setEndColor(_gEndColor);
        _gradientRender->setVector(_alongVector);
        addProtectedChild(_gradientRender, -2, -1);
    }
}

void Layout::setBackGroundColor(const Color3B& color)
{
    _cColor = color;
    if (_colorRender) {
        _colorRender->setColor(color);
    }
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    _gStartColor = startColor;
    _gEndColor = endColor;
    if (_gradientRender) {
        _gradientRender->setStartColor(startColor);
        _gradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    _cOpacity = opacity;
    if (_colorType == BackGroundColorType::SOLID && _colorRender) {
        _colorRender->setOpacity(opacity);
    } else if (_colorType == BackGroundColorType::GRADIENT && _gradientRender) {
        _gradientRender->setOpacity(opacity);
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    _alongVector = vector;
    if (_gradientRender) {
        _gradientRender->setVector(vector);
    }
}

// ---- clipping ----

void Layout::setClippingEnabled(bool enabled)
{
    if (_clippingEnabled == enabled) {
        return;
    }
    _clippingEnabled = enabled;
    if (_clippingType != ClippingType::STENCIL) {
        return;
    }
    if (enabled) {
        _clippingStencil = DrawNode::create(2.0f);
        if (_running) {
            _clippingStencil->onEnter();
        }
        _clippingStencil->retain();
        drawStencilRect();
    } else if (_clippingStencil) {
        if (_running) {
            _clippingStencil->onExit();
        }
        _clippingStencil->release();
        _clippingStencil = nullptr;
    }
}

void Layout::setClippingType(ClippingType type)
{
    if (_clippingType == type) {
        return;
    }
    const bool wasEnabled = _clippingEnabled;
    setClippingEnabled(false);
    _clippingType = type;
    setClippingEnabled(wasEnabled);
}

void Layout::drawStencilRect()
{
    if (!_clippingEnabled || _clippingType != ClippingType::STENCIL || !_clippingStencil) {
        return;
    }
    const Size& size = getContentSize();
    const Vec2 corners[4]
        = { Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height) };
    const Color4F green(0, 1, 0, 1);
    _clippingStencil->clear();
    _clippingStencil->drawPolygon(corners, 4, green, 0, green);
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    adaptRenderers();
    doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
    } else if (_clippingType == ClippingType::STENCIL) {
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    } else {
        scissorClippingVisit(renderer, parentTransform, parentFlags);
    }
}

void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    StencilStateManager* manager = _stencilStateManager.get();
    _beforeVisitCmdStencil.init(_globalZOrder);
    _beforeVisitCmdStencil.func = [manager] { manager->onBeforeVisit(); };
    renderer->addCommand(&_beforeVisitCmdStencil);

    if (_clippingStencil) {
        _clippingStencil->visit(renderer, _modelViewTransform, flags);
    }

    _afterDrawStencilCmd.init(_globalZOrder);
    _afterDrawStencilCmd.func = [manager] { manager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCmd);

    sortAllChildren();
    sortAllProtectedChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child || child->getLocalZOrder() >= 0) {
            break;
        }
        child->visit(renderer, _modelViewTransform, flags);
    }
    size_t j = 0;
    for (; j < _protectedChildren.size(); ++j) {
        Node* child = _protectedChildren.at(j);
        if (!child || child->getLocalZOrder() >= 0) {
            break;
        }
        child->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) {
        draw(renderer, _modelViewTransform, flags);
    }
    for (; j < _protectedChildren.size(); ++j) {
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    }

    _afterVisitCmdStencil.init(_globalZOrder);
    _afterVisitCmdStencil.func = [manager] { manager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCmdStencil);
    renderer->popGroup();
}

void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (parentFlags & FLAGS_DIRTY_MASK) {
        _clippingRectDirty = true;
    }
    _beforeVisitCmdScissor.init(_globalZOrder);
    _beforeVisitCmdScissor.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&_beforeVisitCmdScissor);

    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    _afterVisitCmdScissor.init(_globalZOrder);
    _afterVisitCmdScissor.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&_afterVisitCmdScissor);
}

void Layout::onBeforeVisitScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        return;
    }
    _scissorOldState = view->isScissorEnabled();
    _clippingOldRect = view->getScissorRect();
    const Rect& clipping = getClippingRect();
    glEnable(GL_SCISSOR_TEST);
    if (!_clippingOldRect.equals(clipping) || !_scissorOldState) {
        view->setScissorInPoints(
            clipping.origin.x, clipping.origin.y, clipping.size.width, clipping.size.height);
    }
}

void Layout::onAfterVisitScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        return;
    }
    if (_scissorOldState) {
        if (!_clippingOldRect.equals(_clippingRect)) {
            view->setScissorInPoints(_clippingOldRect.origin.x, _clippingOldRect.origin.y,
                _clippingOldRect.size.width, _clippingOldRect.size.height);
        }
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

Layout* Layout::findClippingParent() const
{
    for (const Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            return const_cast<Layout*>(layout);
        }
    }
    return nullptr;
}

const Rect& Layout::getClippingRect()
{
    if (!_clippingRectDirty) {
        return _clippingRect;
    }
    const Vec2 worldPos = convertToWorldSpace(Vec2::ZERO);
    const Mat4 transform = getNodeToWorldTransform();
    Vec3 scale;
    transform.getScale(&scale);
    const Size size(getContentSize().width * scale.x, getContentSize().height * scale.y);
    const Vec2 anchor = getAnchorPoint();
    Rect rect(
        worldPos.x - size.width * anchor.x, worldPos.y - size.height * anchor.y, size.width, size.height);

    if (Layout* parent = findClippingParent()) {
        _clippingParent = parent;
    }
    if (_clippingParent) {
        const Rect parentRect = _clippingParent->getClippingRect();
        const float parentRight = parentRect.getMaxX();
        const float parentTop = parentRect.getMaxY();
        if (rect.origin.x < parentRect.origin.x) {
            rect.size.width -= parentRect.origin.x - rect.origin.x;
            rect.origin.x = parentRect.origin.x;
        }
        if (rect.getMaxX() > parentRight) {
            rect.size.width -= rect.getMaxX() - parentRight;
        }
        if (rect.origin.y < parentRect.origin.y) {
            rect.size.height -= parentRect.origin.y - rect.origin.y;
            rect.origin.y = parentRect.origin.y;
        }
        if (rect.getMaxY() > parentTop) {
            rect.size.height -= rect.getMaxY() - parentTop;
        }
        rect.size.width = std::max(rect.size.width, 0.0f);
        rect.size.height = std::max(rect.size.height, 0.0f);
    }
    _clippingRect = rect;
    _clippingRectDirty = false;
    return _clippingRect;
}

// ---- focus ----

namespace {

bool isLayout(const Node* node)
{
    return dynamic_cast<const Layout*>(node) != nullptr;
}

// World point of a widget's centre; a layout's centre is that of its accumulated size.
Vec2 worldCentre(Widget* widget)
{
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Whole-point distance from `base` to `widget`, or for a layout to the nearest (farthest)
// focusable widget inside it; no value for a layout holding nothing focusable.
std::optional<float> focusDistance(Widget* widget, const Vec2& base, bool nearest)
{
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout) {
        return std::trunc(base.distance(worldCentre(widget)));
    }
    std::optional<float> best;
    for (Node* node : layout->getChildren()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child || !child->isFocusEnabled()) {
            continue;
        }
        const std::optional<float> distance = focusDistance(child, base, nearest);
        if (distance && (!best || (nearest ? *distance < *best : *distance > *best))) {
            best = distance;
        }
    }
    return best;
}

} // namespace

Size Layout::getLayoutAccumulatedSize() const
{
    Size size;
    int widgetCount = 0;
    for (Node* node : getChildren()) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            const Size inner = layout->getLayoutAccumulatedSize();
            size.width += inner.width;
            size.height += inner.height;
            continue;
        }
        auto* widget = dynamic_cast<Widget*>(node);
        if (!widget) {
            continue;
        }
        ++widgetCount;
        Margin margin;
        if (LayoutParameter* parameter = widget->getLayoutParameter()) {
            margin = parameter->getMargin();
        }
        size.width += widget->getContentSize().width + (margin.left + margin.right) * 0.5f;
        size.height += widget->getContentSize().height + (margin.top + margin.bottom) * 0.5f;
    }
    // A line holds its widgets side by side: across the line only one of them counts.
    if (widgetCount > 0) {
        const auto n = static_cast<float>(widgetCount);
        if (_layoutType == Type::HORIZONTAL) {
            size.height -= size.height / n * (n - 1);
        } else if (_layoutType == Type::VERTICAL) {
            size.width -= size.width / n * (n - 1);
        }
    }
    return size;
}

int Layout::findNearestChildWidgetIndex(FocusDirection, Widget* base)
{
    return findChildWidgetIndex(base, true);
}

int Layout::findFarthestChildWidgetIndex(FocusDirection, Widget* base)
{
    return findChildWidgetIndex(base, false);
}

int Layout::findChildWidgetIndex(Widget* base, bool nearest)
{
    const Vector<Node*>& children = getChildren();
    if (!base || base == this) {
        for (size_t i = 0; i < children.size(); ++i) {
            auto* widget = dynamic_cast<Widget*>(children.at(i));
            if (widget && widget->isFocusEnabled()) {
                return static_cast<int>(i);
            }
        }
        return 0;
    }
    const Vec2 centre = worldCentre(base);
    std::optional<float> best;
    int found = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        auto* widget = dynamic_cast<Widget*>(children.at(i));
        if (!widget || !widget->isFocusEnabled()) {
            continue;
        }
        const std::optional<float> distance = focusDistance(widget, centre, nearest);
        if (distance && (!best || (nearest ? *distance < *best : *distance > *best))) {
            best = distance;
            found = static_cast<int>(i);
        }
    }
    return found;
}

Widget* Layout::findFirstNonLayoutWidget() const
{
    for (Node* node : getChildren()) {
        if (auto* layout = dynamic_cast<Layout*>(node)) {
            if (Widget* widget = layout->findFirstNonLayoutWidget()) {
                return widget;
            }
        } else if (auto* widget = dynamic_cast<Widget*>(node)) {
            return widget;
        }
    }
    return nullptr;
}

void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* base)
{
    Widget* first = findFirstNonLayoutWidget();
    if (!base || !first) {
        return;
    }
    // Entering from the side the first widget lies on starts at the nearest child, from the
    // other side at the farthest.
    const Vec2 from = worldCentre(base);
    const Vec2 to = worldCentre(first);
    bool nearest = true;
    switch (direction) {
    case FocusDirection::LEFT:
        nearest = from.x > to.x;
        break;
    case FocusDirection::RIGHT:
        nearest = !(from.x > to.x);
        break;
    case FocusDirection::DOWN:
        nearest = from.y > to.y;
        break;
    case FocusDirection::UP:
        nearest = from.y < to.y;
        break;
    }
    if (nearest) {
        onPassFocusToChild
            = [this](FocusDirection d, Widget* widget) { return findNearestChildWidgetIndex(d, widget); };
    } else {
        onPassFocusToChild
            = [this](FocusDirection d, Widget* widget) { return findFarthestChildWidgetIndex(d, widget); };
    }
}

Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current)
{
    const Vector<Node*>& children = getChildren();
    const bool anyFocusable = std::any_of(children.begin(), children.end(), [](Node* node) {
        auto* widget = dynamic_cast<Widget*>(node);
        return widget && widget->isFocusEnabled();
    });
    if (!anyFocusable) {
        return this;
    }
    Widget* base = Widget::getCurrentFocusedWidget();
    findProperSearchingFunctor(direction, base);
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, base) : 0;
    const size_t count = children.size();
    for (size_t step = 0; step < count; ++step) {
        auto* widget
            = dynamic_cast<Widget*>(children.at((static_cast<size_t>(std::max(index, 0)) + step) % count));
        if (!widget) {
            continue;
        }
        if (auto* layout = dynamic_cast<Layout*>(widget)) {
            layout->_isFocusPassing = true;
            return layout->findNextFocusedWidget(direction, layout);
        }
        dispatchFocusEvent(current, widget);
        return widget;
    }
    return this;
}

bool Layout::isLastInDirection(Widget* current, bool forward, bool horizontal) const
{
    // Current is last when, in every enclosing line layout of the same axis, it (or the
    // branch holding it) is the last widget that way, and no such layout loops.
    const Node* branch = current;
    for (const Layout* layout = this; layout; layout = dynamic_cast<const Layout*>(layout->getParent())) {
        const bool sameAxis = (layout->_layoutType == Type::HORIZONTAL) == horizontal
            && layout->_layoutType != Type::ABSOLUTE && layout->_layoutType != Type::RELATIVE;
        if (sameAxis) {
            if (layout->_loopFocus) {
                return false;
            }
            const Vector<Node*>& children = layout->getChildren();
            const Node* edge = nullptr;
            for (size_t i = 0; i < children.size(); ++i) {
                const Node* node = children.at(forward ? children.size() - 1 - i : i);
                if (dynamic_cast<const Widget*>(node)) {
                    edge = node;
                    break;
                }
            }
            if (edge != branch) {
                return false;
            }
        }
        branch = layout;
    }
    return true;
}

Widget* Layout::nextFocusableChild(FocusDirection direction, Widget* current, bool forward)
{
    const Vector<Node*>& children = getChildren();
    const auto count = static_cast<long>(children.size());
    long index = -1;
    for (long i = 0; i < count; ++i) {
        if (children.at(static_cast<size_t>(i)) == current) {
            index = i;
            break;
        }
    }
    const bool horizontal = _layoutType == Type::HORIZONTAL;
    for (long i = index + (forward ? 1 : -1); count > 0 && (forward ? i < count : i >= 0);
         i += forward ? 1 : -1) {
        auto* widget = dynamic_cast<Widget*>(children.at(static_cast<size_t>(i)));
        if (!widget || !widget->isFocusEnabled()) {
            continue;
        }
        if (auto* layout = dynamic_cast<Layout*>(widget)) {
            layout->_isFocusPassing = true;
            return layout->findNextFocusedWidget(direction, layout);
        }
        dispatchFocusEvent(current, widget);
        return widget;
    }
    if (index < 0) {
        // Searched from outside the line without finding anything: stay.
        return current;
    }
    // Past the end of the line.
    if (_loopFocus) {
        for (long step = 0; step < count; ++step) {
            const long i = forward ? step : count - 1 - step;
            auto* widget = dynamic_cast<Widget*>(children.at(static_cast<size_t>(i)));
            if (!widget || !widget->isFocusEnabled() || widget == current) {
                continue;
            }
            if (auto* layout = dynamic_cast<Layout*>(widget)) {
                layout->_isFocusPassing = true;
                return layout->findNextFocusedWidget(direction, layout);
            }
            dispatchFocusEvent(current, widget);
            return widget;
        }
        return isLayout(current) ? current : Widget::getCurrentFocusedWidget();
    }
    if (isLastInDirection(current, forward, horizontal)) {
        return isLayout(current) ? current : Widget::getCurrentFocusedWidget();
    }
    return Widget::findNextFocusedWidget(direction, this);
}

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    auto* parentLayout = dynamic_cast<Layout*>(getParent());
    if (_isFocusPassing || isFocused()) {
        _isFocusPassing = false;
        if (_passFocusToChild) {
            Widget* child = passFocusToChild(direction, current);
            if (isLayout(child) && parentLayout) {
                parentLayout->_isFocusPassing = true;
                return parentLayout->findNextFocusedWidget(direction, this);
            }
            return child;
        }
        if (parentLayout) {
            parentLayout->_isFocusPassing = true;
            return parentLayout->findNextFocusedWidget(direction, this);
        }
        return this;
    }
    if (!current || !(current->isFocused() || isLayout(current))) {
        return current;
    }
    const bool horizontalMove = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    const bool forward = direction == FocusDirection::RIGHT || direction == FocusDirection::DOWN;
    if (_layoutType == Type::HORIZONTAL || _layoutType == Type::VERTICAL) {
        const bool alongLine = (_layoutType == Type::HORIZONTAL) == horizontalMove;
        if (alongLine) {
            return nextFocusableChild(direction, current, forward);
        }
        if (isLastInDirection(current, forward, horizontalMove)) {
            return current;
        }
        return Widget::findNextFocusedWidget(direction, this);
    }
    return current;
}

// ---- cloning ----

void Layout::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<Layout*>(widget);
    if (!model) {
        return;
    }
    setBackGroundImageScale9Enabled(model->_backGroundScale9Enabled);
    setBackGroundImage(model->_backGroundImageFileName, model->_bgImageTexType);
    setBackGroundImageCapInsets(model->_backGroundImageCapInsets);
    setBackGroundColorType(model->_colorType);
    setBackGroundColor(model->_cColor);
    setBackGroundColor(model->_gStartColor, model->_gEndColor);
    setBackGroundColorOpacity(model->_cOpacity);
    setBackGroundColorVector(model->_alongVector);
    setLayoutType(model->_layoutType);
    setClippingEnabled(model->_clippingEnabled);
    setClippingType(model->_clippingType);
    _loopFocus = model->_loopFocus;
    _passFocusToChild = model->_passFocusToChild;
    _isInterceptTouch = model->_isInterceptTouch;
}

} // namespace kiln::ui
