#include "ostrel/button/CVButtonLoaderFromDeprecatedCVButton.h"

#include "ostrel/button/CVButton.h"
#include "ostrel/label/CVLabel.h"
#include "ostrel/label/LayoutColourPalette.h"
#include "ostrel/localization/LocalizedString.h"

#include "kiln/editor-support/kilnbuilder/KLBReader.h"

#include <cstring>
#include <string_view>

namespace ostrel {

namespace {

using kiln::extension::Control;

bool is(const char *name, const char *expected) {
  return std::strcmp(name, expected) == 0;
}

kiln::Color4B paletteColour(int index) {
  return kiln::Color4B(getLayoutPaletteColour(index), 255);
}

} // namespace

CVButtonLoaderFromDeprecatedCVButton *
CVButtonLoaderFromDeprecatedCVButton::loader() {
  auto *loader = new CVButtonLoaderFromDeprecatedCVButton();
  loader->autorelease();
  return loader;
}

kiln::Node *CVButtonLoaderFromDeprecatedCVButton::createNode(
    kiln::Node *, kiln::kilnbuilder::KLBReader *) {
  return CVButton::create();
}

void CVButtonLoaderFromDeprecatedCVButton::parseProperties(
    kiln::Node *node, kiln::Node *parent,
    kiln::kilnbuilder::KLBReader *reader) {
  _labelStyle = CVLabelStyle();
  _smallStroke = CVLabelStroke();
  _largeStroke = CVLabelStroke();
  _normalStyle = CVButtonStateStyle();
  _highlightedStyle = CVButtonStateStyle();
  _disabledStyle = CVButtonStateStyle();
  _metrics = CVButtonMetrics();
  _buttonType.clear();
  _localizationKey.clear();
  _labelType.clear();
  _fontAlias.clear();
  _soundName.clear();
  _titleMaxWidth = 0;

  ControlButtonLoader::parseProperties(node, parent, reader);
  applyToButton(node);
}

void CVButtonLoaderFromDeprecatedCVButton::applyToButton(kiln::Node *node) {
  auto *button = dynamic_cast<CVButton *>(node);
  if (!button) {
    return;
  }
  if (!_localizationKey.empty()) {
    button->setTitleForAllStates(LocalizedString(_localizationKey).str());
  }
  if (!_buttonType.empty()) {
    button->setStyle(_buttonType);
  } else {
    CVButtonStyleBuilder builder;
    builder.setStateStyle(Control::State::NORMAL, _normalStyle.applied())
        .setStateStyle(Control::State::HIGH_LIGHTED,
                       _highlightedStyle.applied())
        .setStateStyle(Control::State::DISABLED, _disabledStyle.applied());
    button->setStateStyles(builder.buildStateStyles());
    button->setMetrics(_metrics.withDefaultTouchMoveMargin());
    if (CVLabel *title = button->getTitleCVLabel()) {
      if (!_labelType.empty()) {
        title->setStyle(_labelType);
      } else {
        CVLabelStyle style;
        style.fontAlias = _fontAlias;
        style.textColour = _labelStyle.textColour;
        CVLabelTextStyle strokes;
        strokes.smallStroke = _smallStroke;
        strokes.largeStroke = _largeStroke;
        style.textStyle = CVLabelStyles::resolveStrokeWidths(strokes);
        title->setStyle(style);
      }
    }
  }
  if (_titleMaxWidth > 0) {
    button->setTitleMaxWidth(_titleMaxWidth);
  }
  if (!_soundName.empty()) {
    button->setClickSoundName(_soundName);
  }
}

CVButtonStateStyle *
CVButtonLoaderFromDeprecatedCVButton::stateStyleOf(const char *propertyName,
                                                   const char *prefix) {
  const std::string_view name(propertyName);
  const std::string_view start(prefix);
  if (name.size() != start.size() + 2 ||
      name.substr(0, start.size()) != start || name[start.size()] != '|') {
    return nullptr;
  }
  switch (name.back()) {
  case '1':
    return &_normalStyle;
  case '2':
    return &_highlightedStyle;
  case '3':
    return &_disabledStyle;
  default:
    return nullptr;
  }
}

kiln::Ref *CVButtonLoaderFromDeprecatedCVButton::parsePropTypeSpriteFrame(
    kiln::Node *node, kiln::Node *parent, kiln::kilnbuilder::KLBReader *reader,
    const char *propertyName) {
  CVButtonStateStyle *style =
      stateStyleOf(propertyName, "backgroundSpriteFrame");
  if (!style) {
    return ControlButtonLoader::parsePropTypeSpriteFrame(node, parent, reader,
                                                         propertyName);
  }
  // Only the names are kept: the button loads the background when the node
  // ends.
  const std::string sheet = reader->readCachedString();
  const std::string file = reader->readCachedString();
  if (reader->hasFailed()) {
    return nullptr;
  }
  if (!sheet.empty()) {
    style->backgroundPlist = reader->getKLBRootPath() + sheet;
    style->backgroundFrame = file;
  } else if (!file.empty()) {
    style->backgroundFile = reader->getKLBRootPath() + file;
  }
  return nullptr;
}

void CVButtonLoaderFromDeprecatedCVButton::onHandlePropTypeSpriteFrame(
    kiln::Node *node, kiln::Node *parent, const char *propertyName,
    kiln::Ref *spriteFrame, kiln::kilnbuilder::KLBReader *reader) {
  if (stateStyleOf(propertyName, "backgroundSpriteFrame")) {
    return;
  }
  ControlButtonLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName,
                                                   spriteFrame, reader);
}

void CVButtonLoaderFromDeprecatedCVButton::onHandlePropTypeCheck(
    kiln::Node *node, kiln::Node *parent, const char *propertyName, bool check,
    kiln::kilnbuilder::KLBReader *reader) {
  if (is(propertyName, "customHighlightedImage")) {
    _highlightedStyle.plainBackground = check;
  } else {
    ControlButtonLoader::onHandlePropTypeCheck(node, parent, propertyName,
                                               check, reader);
  }
}

void CVButtonLoaderFromDeprecatedCVButton::onHandlePropTypeInteger(
    kiln::Node *node, kiln::Node *parent, const char *propertyName, int value,
    kiln::kilnbuilder::KLBReader *reader) {
  const bool small = is(propertyName, "smallStrokeColor") ||
                     is(propertyName, "smallStrokeWidth");
  const bool large = is(propertyName, "largeStrokeColor") ||
                     is(propertyName, "largeStrokeWidth");
  if ((small || large) && value >= 0) {
    CVLabelStroke &stroke = small ? _smallStroke : _largeStroke;
    if (std::strstr(propertyName, "Color")) {
      stroke.colour = paletteColour(value);
      stroke.visible = true;
    } else {
      stroke.width = static_cast<float>(value);
    }
  } else if (is(propertyName, "textColor")) {
    _labelStyle.textColour = paletteColour(value);
  } else if (is(propertyName, "buttonType")) {
    if (value > 0) {
      _buttonType = std::to_string(value);
    }
  } else if (is(propertyName, "customHighlightedImage")) {
    _highlightedStyle.plainBackground = true;
  } else {
    ControlButtonLoader::onHandlePropTypeInteger(node, parent, propertyName,
                                                 value, reader);
  }
}

void CVButtonLoaderFromDeprecatedCVButton::onHandlePropTypeFloat(
    kiln::Node *node, kiln::Node *parent, const char *propertyName, float value,
    kiln::kilnbuilder::KLBReader *reader) {
  if (is(propertyName, "width") || is(propertyName, "adjustWidth")) {
    if (value > 0) {
      _titleMaxWidth = value;
    }
  } else if (is(propertyName, "extraTouchBeginDistance")) {
    _metrics.touchBeganMargin = value;
  } else if (is(propertyName, "extraTouchEndDistance")) {
    _metrics.touchMoveMargin = value;
  } else if (is(propertyName, "insetLeftSprites")) {
    _metrics.backgroundInsetLeft = value;
  } else if (is(propertyName, "insetRightSprites")) {
    _metrics.backgroundInsetRight = value;
  } else if (is(propertyName, "insetTopSprites")) {
    _metrics.backgroundInsetTop = value;
  } else if (is(propertyName, "insetBottomSprites")) {
    _metrics.backgroundInsetBottom = value;
  } else {
    ControlButtonLoader::onHandlePropTypeFloat(node, parent, propertyName,
                                               value, reader);
  }
}

void CVButtonLoaderFromDeprecatedCVButton::onHandlePropTypeString(
    kiln::Node *node, kiln::Node *parent, const char *propertyName,
    const std::string &value, kiln::kilnbuilder::KLBReader *reader) {
  if (is(propertyName, "localizedString") ||
      is(propertyName, "localizationKey")) {
    _localizationKey = value;
  } else if (is(propertyName, "onClickSoundName") ||
             is(propertyName, "soundId")) {
    _soundName = value;
  } else if (is(propertyName, "labelType")) {
    _labelType = value;
  } else if (is(propertyName, "fontAlias")) {
    _fontAlias = value;
  } else if (is(propertyName, "buttonType")) {
    // "0" names no style: the node's own state styles and metrics apply.
    if (value != "0") {
      _buttonType = value;
    }
  } else {
    ControlButtonLoader::onHandlePropTypeString(node, parent, propertyName,
                                                value, reader);
  }
}

void CVButtonLoaderFromDeprecatedCVButton::onHandlePropTypeColor3(
    kiln::Node *node, kiln::Node *parent, const char *propertyName,
    kiln::Color3B color, kiln::kilnbuilder::KLBReader *reader) {
  if (CVButtonStateStyle *style = stateStyleOf(propertyName, "titleColor")) {
    style->titleColour = color;
  } else {
    ControlButtonLoader::onHandlePropTypeColor3(node, parent, propertyName,
                                                color, reader);
  }
}

} // namespace ostrel
