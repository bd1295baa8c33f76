#include "ostrel/label/CVLabelLoaderFromDeprecatedCVLabel.h"

#include "ostrel/label/CVLabel.h"
#include "ostrel/label/LayoutColourPalette.h"
#include "ostrel/localization/LocalizedString.h"

#include <string_view>

namespace ostrel {

namespace {

kiln::Color4B paletteColour(int index)
{
    return kiln::Color4B(getLayoutPaletteColour(index), 255);
}

kiln::HorizontalTextAlign horizontalAlignment(int value)
{
    switch (value) {
    case 1:
        return kiln::HorizontalTextAlign::CENTER;
    case 2:
        return kiln::HorizontalTextAlign::RIGHT;
    default:
        return kiln::HorizontalTextAlign::LEFT;
    }
}

} // namespace

CVLabelLoaderFromDeprecatedCVLabel* CVLabelLoaderFromDeprecatedCVLabel::loader(
    uint8_t mode, float lineSpacingPercent)
{
    auto* loader = new CVLabelLoaderFromDeprecatedCVLabel(mode, lineSpacingPercent);
    loader->autorelease();
    return loader;
}

CVLabelLoaderFromDeprecatedCVLabel::CVLabelLoaderFromDeprecatedCVLabel(uint8_t mode, float lineSpacingPercent)
    : _mode(mode)
    , _defaultLineSpacingPercent(lineSpacingPercent)
{
    resetNodeState();
}

kiln::Node* CVLabelLoaderFromDeprecatedCVLabel::createNode(
    kiln::Node* /*parent*/, kiln::kilnbuilder::KLBReader* /*reader*/)
{
    CVLabel* label = CVLabel::create();
    if (_mode == 1)
        label->setClipMargins(true);
    label->setLineSpacingPercent(_defaultLineSpacingPercent);
    return label;
}

void CVLabelLoaderFromDeprecatedCVLabel::resetNodeState()
{
    _state = NodeState();
    _state.tightenContentSize = _mode == 1;
    _state.lineSpacingPercent = _defaultLineSpacingPercent;
}

void CVLabelLoaderFromDeprecatedCVLabel::parseProperties(
    kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader)
{
    resetNodeState();
    NodeLoader::parseProperties(node, parent, reader);
    if (auto* label = dynamic_cast<CVLabel*>(node))
        applyToLabel(label);
}

std::string CVLabelLoaderFromDeprecatedCVLabel::resolvedText() const
{
    if (!_state.localizationKey.empty())
        return LocalizedString(_state.localizationKey).str();
    return _state.text;
}

CVLabelStyle CVLabelLoaderFromDeprecatedCVLabel::buildStyle() const
{
    if (!_state.labelType.empty())
        return CVLabelStyles::getLabelStyle(_state.labelType);
    CVLabelStyle style;
    style.fontAlias = _state.fontAlias;
    style.textColour = kiln::Color4B(_state.colour, 255);
    CVLabelTextStyle strokes;
    strokes.smallStroke = _state.smallStroke;
    strokes.largeStroke = _state.largeStroke;
    if (_state.shadowActive) {
        // A shadow is the strokes drawn below the text.
        strokes.smallStroke.offsetX = strokes.largeStroke.offsetX = 0;
        strokes.smallStroke.offsetY = strokes.largeStroke.offsetY = -_state.shadowOffset;
    }
    style.textStyle = CVLabelStyles::resolveStrokeWidths(strokes);
    style.textStyle.gradient = _state.gradient;
    return style;
}

void CVLabelLoaderFromDeprecatedCVLabel::applyToLabel(CVLabel* label) const
{
    label->setString(resolvedText());
    label->setStyle(buildStyle());
    if (_state.fontSize > 0)
        label->setFontSize(_state.fontSize);
    label->setLineSpacingPercent(_state.lineSpacingPercent);
    label->setAlignment(horizontalAlignment(_state.horizontalAlignment), label->getVerticalAlignment());
    label->setOpacity(_state.opacity);
    label->setDimensions(_state.width, _state.height);
    label->setOverflow(kiln::OverflowMode::SHRINK);
    label->enableWrap(!_state.adjustSizeToFit);
    label->setClipMargins(_state.tightenContentSize);
}

// ---- property handlers ----

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeCheck(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, bool check, kiln::kilnbuilder::KLBReader* reader)
{
    const std::string_view name(propertyName);
    if (name == "smallStrokeVisible")
        _state.smallStroke.visible = check;
    else if (name == "largeStrokeVisible")
        _state.largeStroke.visible = check;
    else if (name == "gradientVisible")
        _state.gradient.enabled = check;
    else if (name == "adjustSizeToFit")
        _state.adjustSizeToFit = check;
    else if (name == "textColorUse")
        _state.textColorUse = check;
    else if (name == "shadowActive")
        _state.shadowActive = check;
    else if (name == "tightenContentSize")
        _state.tightenContentSize = check;
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeInteger(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, int value, kiln::kilnbuilder::KLBReader* reader)
{
    const std::string_view name(propertyName);
    if (name == "smallStrokeColor") {
        _state.smallStroke.colour = paletteColour(value);
        _state.smallStroke.visible = true;
    } else if (name == "largeStrokeColor") {
        _state.largeStroke.colour = paletteColour(value);
        _state.largeStroke.visible = true;
    } else if (name == "smallStrokeWidth") {
        _state.smallStroke.width = static_cast<float>(value);
    } else if (name == "largeStrokeWidth") {
        _state.largeStroke.width = static_cast<float>(value);
    } else if (name == "textColor") {
        // "textColorUse" off skips one text colour only.
        if (_state.textColorUse)
            _state.colour = getLayoutPaletteColour(value);
        _state.textColorUse = true;
    } else if (name == "upperColor") {
        _state.gradient.top = getLayoutPaletteColour(value);
        _state.gradient.enabled = true;
    } else if (name == "downColor") {
        _state.gradient.bottom = getLayoutPaletteColour(value);
        _state.gradient.enabled = true;
    } else if (name == "textSize") {
        _state.fontSize = static_cast<float>(value);
    } else if (name == "minFontSize") {
        // Older layouts carry it; the label shrinks without a lower bound.
    } else if (name == "shadowOffset") {
        _state.shadowOffset = static_cast<float>(value);
    } else {
        NodeLoader::onHandlePropTypeInteger(node, parent, propertyName, value, reader);
    }
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeFloat(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, float value, kiln::kilnbuilder::KLBReader* reader)
{
    const std::string_view name(propertyName);
    if (name == "width" || name == "adjustWidth")
        _state.width = value;
    else if (name == "adjustHeight")
        _state.height = value;
    else if (name == "lineSpacingPercent")
        _state.lineSpacingPercent = value;
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, propertyName, value, reader);
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeIntegerLabeled(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, int value, kiln::kilnbuilder::KLBReader* reader)
{
    if (std::string_view(propertyName) == "horizontalAlignment")
        _state.horizontalAlignment = value;
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, propertyName, value, reader);
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeColor3(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, kiln::Color3B colour, kiln::kilnbuilder::KLBReader* reader)
{
    if (std::string_view(propertyName) == "color")
        _state.colour = colour;
    else
        NodeLoader::onHandlePropTypeColor3(node, parent, propertyName, colour, reader);
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeByte(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, unsigned char value, kiln::kilnbuilder::KLBReader* reader)
{
    if (std::string_view(propertyName) == "opacity")
        _state.opacity = value;
    else
        NodeLoader::onHandlePropTypeByte(node, parent, propertyName, value, reader);
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeString(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, const std::string& value, kiln::kilnbuilder::KLBReader* reader)
{
    const std::string_view name(propertyName);
    if (name == "labelType")
        _state.labelType = value;
    else if (name == "localizedString" || name == "localizationKey")
        _state.localizationKey = value;
    else if (name == "fontAlias")
        _state.fontAlias = value;
    else
        NodeLoader::onHandlePropTypeString(node, parent, propertyName, value, reader);
}

void CVLabelLoaderFromDeprecatedCVLabel::onHandlePropTypeText(kiln::Node* node, kiln::Node* parent,
    const char* propertyName, const std::string& text, kiln::kilnbuilder::KLBReader* reader)
{
    if (std::string_view(propertyName) == "string")
        _state.text = text;
    else
        NodeLoader::onHandlePropTypeText(node, parent, propertyName, text, reader);
}

} // namespace ostrel
