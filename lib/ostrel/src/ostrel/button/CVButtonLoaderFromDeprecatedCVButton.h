#pragma once

#include "ostrel/button/CVButtonStyle.h"
#include "ostrel/label/CVLabelStyle.h"

#include "kiln/editor-support/kilnbuilder/ControlButtonLoader.h"

#include <string>

namespace ostrel {

// Builds a CVButton from a button record of the older layout format
// ("CVButton"): stroke and title colours by palette index, per-state title
// colours and backgrounds after a bar
// ("|1" NORMAL, "|2" HIGH_LIGHTED, "|3" DISABLED), touch distances, insets, a
// button style number and a click sound. The properties of a node are collected
// while the reader hands them over and applied together at the end of the node,
// so their order in the file does not matter. Names it does not know go to the
// control button loader. Main thread only; not re-entrant (one node at a time).
class CVButtonLoaderFromDeprecatedCVButton
    : public kiln::kilnbuilder::ControlButtonLoader {
public:
  static CVButtonLoaderFromDeprecatedCVButton *loader();

  void parseProperties(kiln::Node *node, kiln::Node *parent,
                       kiln::kilnbuilder::KLBReader *reader) override;

protected:
  kiln::Node *createNode(kiln::Node *parent,
                         kiln::kilnbuilder::KLBReader *reader) override;

  kiln::Ref *parsePropTypeSpriteFrame(kiln::Node *node, kiln::Node *parent,
                                      kiln::kilnbuilder::KLBReader *reader,
                                      const char *propertyName) override;

  void onHandlePropTypeCheck(kiln::Node *node, kiln::Node *parent,
                             const char *propertyName, bool check,
                             kiln::kilnbuilder::KLBReader *reader) override;
  void onHandlePropTypeInteger(kiln::Node *node, kiln::Node *parent,
                               const char *propertyName, int value,
                               kiln::kilnbuilder::KLBReader *reader) override;
  void onHandlePropTypeFloat(kiln::Node *node, kiln::Node *parent,
                             const char *propertyName, float value,
                             kiln::kilnbuilder::KLBReader *reader) override;
  void onHandlePropTypeString(kiln::Node *node, kiln::Node *parent,
                              const char *propertyName,
                              const std::string &value,
                              kiln::kilnbuilder::KLBReader *reader) override;
  void onHandlePropTypeColor3(kiln::Node *node, kiln::Node *parent,
                              const char *propertyName, kiln::Color3B color,
                              kiln::kilnbuilder::KLBReader *reader) override;
  void
  onHandlePropTypeSpriteFrame(kiln::Node *node, kiln::Node *parent,
                              const char *propertyName, kiln::Ref *spriteFrame,
                              kiln::kilnbuilder::KLBReader *reader) override;

private:
  // The state style a per-state property name ("<prefix>|1" to "|3") addresses,
  // or null.
  CVButtonStateStyle *stateStyleOf(const char *propertyName,
                                   const char *prefix);
  void applyToButton(kiln::Node *node);

  CVLabelStyle _labelStyle;
  CVLabelStroke _smallStroke;
  CVLabelStroke _largeStroke;
  CVButtonStateStyle _normalStyle;
  CVButtonStateStyle _highlightedStyle;
  CVButtonStateStyle _disabledStyle;
  CVButtonMetrics _metrics;
  std::string _buttonType;
  std::string _localizationKey;
  std::string _labelType;
  std::string _fontAlias;
  std::string _soundName;
  float _titleMaxWidth = 0;
};

} // namespace ostrel
