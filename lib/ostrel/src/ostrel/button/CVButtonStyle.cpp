#include "ostrel/button/CVButtonStyle.h"

namespace ostrel {

namespace {

std::map<std::string, CVButtonStyle>& registry()
{
    static std::map<std::string, CVButtonStyle> styles;
    return styles;
}

} // namespace

CVButtonStateStyle CVButtonStateStyle::applied() const
{
    CVButtonStateStyle copy = *this;
    if (copy.plainBackground) {
        copy.backgroundColour = kiln::Color3B::WHITE;
    }
    return copy;
}

CVButtonMetrics CVButtonMetrics::withDefaultTouchMoveMargin() const
{
    CVButtonMetrics copy = *this;
    if (copy.touchMoveMargin == 0) {
        copy.touchMoveMargin = kDefaultTouchMoveMargin;
    }
    return copy;
}

CVButtonStyleBuilder& CVButtonStyleBuilder::setStateStyle(
    kiln::extension::Control::State state, const CVButtonStateStyle& style)
{
    _stateStyles[state] = style;
    return *this;
}

CVButtonStyleBuilder& CVButtonStyleBuilder::setStateStyles(const CVButtonStateStyles& styles)
{
    _stateStyles = styles;
    return *this;
}

CVButtonStyleBuilder& CVButtonStyleBuilder::setMetrics(const CVButtonMetrics& metrics)
{
    _metrics = metrics.withDefaultTouchMoveMargin();
    return *this;
}

CVButtonStyleBuilder& CVButtonStyleBuilder::setTitleLabelStyle(const std::string& labelStyle)
{
    _titleLabelStyle = labelStyle;
    return *this;
}

CVButtonStyleBuilder& CVButtonStyleBuilder::setDarkenHighlightedTitle(bool darken)
{
    _darkenHighlightedTitle = darken;
    return *this;
}

CVButtonStyleBuilder& CVButtonStyleBuilder::setDarkenHighlightedBackground(bool darken)
{
    _darkenHighlightedBackground = darken;
    return *this;
}

CVButtonStateStyles CVButtonStyleBuilder::buildStateStyles() const
{
    CVButtonStateStyles styles = _stateStyles;
    // The pressed state exists in every built style, so that it is darkened even when the
    // builder was given no style for it.
    CVButtonStateStyle& pressed = styles[kiln::extension::Control::State::HIGH_LIGHTED];
    if (_darkenHighlightedTitle && pressed.titleColour == kiln::Color3B::WHITE) {
        pressed.titleColour = kDarkened;
    }
    if (_darkenHighlightedBackground && !pressed.plainBackground
        && pressed.backgroundColour == kiln::Color3B::WHITE) {
        pressed.backgroundColour = kDarkened;
    }
    return styles;
}

CVButtonStyle CVButtonStyleBuilder::build() const
{
    CVButtonStyle style;
    style.stateStyles = buildStateStyles();
    style.metrics = _metrics;
    style.titleLabelStyle = _titleLabelStyle;
    return style;
}

void CVButtonStyles::registerButtonStyle(const std::string& name, const CVButtonStyle& style)
{
    registry()[name] = style;
}

bool CVButtonStyles::hasButtonStyle(const std::string& name)
{
    return registry().count(name) != 0;
}

const CVButtonStyle& CVButtonStyles::getButtonStyle(const std::string& name)
{
    auto it = registry().find(name);
    return it != registry().end() ? it->second : defaultStyle();
}

const CVButtonStyle& CVButtonStyles::defaultStyle()
{
    static const CVButtonStyle style = CVButtonStyleBuilder().build();
    return style;
}

void CVButtonStyles::clearButtonStyles()
{
    registry().clear();
}

} // namespace ostrel
