#include "kiln/ui/LayoutManager.h"

#include "kiln/ui/LayoutParameter.h"
#include "kiln/ui/Widget.h"

#include <vector>

namespace kiln::ui {

namespace {

template <typename Parameter> Parameter* parameterOf(Widget* widget)
{
    return dynamic_cast<Parameter*>(widget->getLayoutParameter());
}

} // namespace

// ---- vertical line ----

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create()
{
    return createAutoreleased(
        new LinearVerticalLayoutManager(), [](LinearVerticalLayoutManager*) { return true; });
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size layoutSize = layout->getLayoutContentSize();
    float top = layoutSize.height;
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) {
            continue;
        }
        auto* parameter = parameterOf<LinearLayoutParameter>(child);
        if (!parameter) {
            continue;
        }
        const Vec2 anchor = child->getAnchorPoint();
        const Size size = child->getContentSize();
        float x = anchor.x * size.width;
        float y = top - (1.0f - anchor.y) * size.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT:
            x = layoutSize.width - (1.0f - anchor.x) * size.width;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            x = layoutSize.width / 2.0f - size.width * (0.5f - anchor.x);
            break;
        default:
            break;
        }
        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(x, y);
        top = child->getBottomBoundary() - margin.bottom;
    }
}

// ---- horizontal line ----

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create()
{
    return createAutoreleased(
        new LinearHorizontalLayoutManager(), [](LinearHorizontalLayoutManager*) { return true; });
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size layoutSize = layout->getLayoutContentSize();
    float left = 0.0f;
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        if (!child) {
            continue;
        }
        auto* parameter = parameterOf<LinearLayoutParameter>(child);
        if (!parameter) {
            continue;
        }
        const Vec2 anchor = child->getAnchorPoint();
        const Size size = child->getContentSize();
        float x = left + anchor.x * size.width;
        float y = layoutSize.height - (1.0f - anchor.y) * size.height;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            y = anchor.y * size.height;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            y = layoutSize.height / 2.0f - size.height * (0.5f - anchor.y);
            break;
        default:
            break;
        }
        const Margin& margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(x, y);
        left = child->getRightBoundary() + margin.right;
    }
}

// ---- relative ----

RelativeLayoutManager* RelativeLayoutManager::create()
{
    return createAutoreleased(new RelativeLayoutManager(), [](RelativeLayoutManager*) { return true; });
}

namespace {

using Align = RelativeLayoutParameter::RelativeAlign;

struct Placed {
    Widget* widget;
    RelativeLayoutParameter* parameter;
};

Vec2 positionFor(Widget* child, Align align, Widget* relative, const Size& layoutSize)
{
    const Vec2 a = child->getAnchorPoint();
    const Size s = child->getContentSize();
    const float W = layoutSize.width;
    const float H = layoutSize.height;
    const float top = H - (1.0f - a.y) * s.height;
    const float centreX = W / 2.0f - s.width * (0.5f - a.x);
    const float centreY = H / 2.0f - s.height * (0.5f - a.y);
    const float right = W - (1.0f - a.x) * s.width;
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
        return Vec2(a.x * s.width, top);
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
        return Vec2(centreX, top);
    case Align::PARENT_TOP_RIGHT:
        return Vec2(right, top);
    case Align::PARENT_LEFT_CENTER_VERTICAL:
        return Vec2(a.x * s.width, centreY);
    case Align::CENTER_IN_PARENT:
        return Vec2(centreX, centreY);
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
        return Vec2(right, centreY);
    case Align::PARENT_LEFT_BOTTOM:
        return Vec2(a.x * s.width, a.y * s.height);
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
        return Vec2(centreX, a.y * s.height);
    case Align::PARENT_RIGHT_BOTTOM:
        return Vec2(right, a.y * s.height);
    default:
        break;
    }
    if (!relative) {
        return Vec2::ZERO;
    }
    const float L = relative->getLeftBoundary();
    const float R = relative->getRightBoundary();
    const float B = relative->getBottomBoundary();
    const float T = relative->getTopBoundary();
    const Size r = relative->getContentSize();
    switch (align) {
    case Align::LOCATION_ABOVE_LEFTALIGN:
        return Vec2(L + a.x * s.width, T + a.y * s.height);
    case Align::LOCATION_ABOVE_CENTER:
        return Vec2(L + r.width / 2 + a.x * s.width - s.width / 2, T + a.y * s.height);
    case Align::LOCATION_ABOVE_RIGHTALIGN:
        return Vec2(R - (1.0f - a.x) * s.width, T + a.y * s.height);
    case Align::LOCATION_LEFT_OF_TOPALIGN:
        return Vec2(L - (1.0f - a.x) * s.width, T - (1.0f - a.y) * s.height);
    case Align::LOCATION_LEFT_OF_CENTER:
        return Vec2(L - (1.0f - a.x) * s.width, B + r.height / 2 + a.y * s.height - s.height / 2);
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
        return Vec2(L - (1.0f - a.x) * s.width, B + a.y * s.height);
    case Align::LOCATION_RIGHT_OF_TOPALIGN:
        return Vec2(R + a.x * s.width, T - (1.0f - a.y) * s.height);
    case Align::LOCATION_RIGHT_OF_CENTER:
        return Vec2(R + a.x * s.width, B + r.height / 2 + a.y * s.height - s.height / 2);
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
        return Vec2(R + a.x * s.width, B + a.y * s.height);
    case Align::LOCATION_BELOW_LEFTALIGN:
        return Vec2(L + a.x * s.width, B - (1.0f - a.y) * s.height);
    case Align::LOCATION_BELOW_CENTER:
        return Vec2(L + r.width / 2 + a.x * s.width - s.width / 2, B - (1.0f - a.y) * s.height);
    case Align::LOCATION_BELOW_RIGHTALIGN:
        return Vec2(R - (1.0f - a.x) * s.width, B - (1.0f - a.y) * s.height);
    default:
        return Vec2::ZERO;
    }
}

// Which margin sides an align applies: +left, -right, -top, +bottom.
void applyMargin(Vec2& p, Align align, const Margin& m)
{
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
    case Align::LOCATION_RIGHT_OF_TOPALIGN:
    case Align::LOCATION_BELOW_LEFTALIGN:
        p.x += m.left;
        p.y -= m.top;
        break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
    case Align::LOCATION_BELOW_CENTER:
        p.y -= m.top;
        break;
    case Align::PARENT_TOP_RIGHT:
    case Align::LOCATION_LEFT_OF_TOPALIGN:
    case Align::LOCATION_BELOW_RIGHTALIGN:
        p.x -= m.right;
        p.y -= m.top;
        break;
    case Align::PARENT_LEFT_CENTER_VERTICAL:
    case Align::LOCATION_RIGHT_OF_CENTER:
        p.x += m.left;
        break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
    case Align::LOCATION_LEFT_OF_CENTER:
        p.x -= m.right;
        break;
    case Align::PARENT_LEFT_BOTTOM:
    case Align::LOCATION_ABOVE_LEFTALIGN:
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN:
        p.x += m.left;
        p.y += m.bottom;
        break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
    case Align::LOCATION_ABOVE_CENTER:
        p.y += m.bottom;
        break;
    case Align::PARENT_RIGHT_BOTTOM:
    case Align::LOCATION_ABOVE_RIGHTALIGN:
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN:
        p.x -= m.right;
        p.y += m.bottom;
        break;
    default:
        break;
    }
}

} // namespace

void RelativeLayoutManager::doLayout(LayoutProtocol* layout)
{
    std::vector<Placed> widgets;
    for (Node* node : layout->getLayoutElements()) {
        auto* child = dynamic_cast<Widget*>(node);
        auto* parameter = child ? parameterOf<RelativeLayoutParameter>(child) : nullptr;
        if (parameter) {
            parameter->setPut(false);
            widgets.push_back({ child, parameter });
        }
    }
    const Size layoutSize = layout->getLayoutContentSize();
    for (size_t pass = 0; pass < widgets.size(); ++pass) {
        for (Placed& placed : widgets) {
            if (placed.parameter->isPut()) {
                continue;
            }
            const std::string& target = placed.parameter->getRelativeToWidgetName();
            Placed* relative = nullptr;
            if (!target.empty()) {
                for (Placed& other : widgets) {
                    if (other.parameter->getRelativeName() == target) {
                        relative = &other;
                        break;
                    }
                }
            }
            if (relative && !relative->parameter->isPut()) {
                continue; // placed in a later pass
            }
            const Align align = placed.parameter->getAlign();
            Vec2 position
                = positionFor(placed.widget, align, relative ? relative->widget : nullptr, layoutSize);
            applyMargin(position, align, placed.parameter->getMargin());
            placed.widget->setPosition(position);
            placed.parameter->setPut(true);
        }
    }
}

} // namespace kiln::ui
