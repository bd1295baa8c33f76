#pragma once

#include "ostrel/label/CVLabelStyle.h"

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/math/Color.h"

#include <cstdint>
#include <string>

namespace ostrel {

class CVLabel;

// Layout loader that builds a CVLabel from the older label node's properties: strokes and
// text colours by palette index (setLayoutColourPalette), a gradient, a shadow made of
// offset strokes, a label style by name, a localisation key, sizes and fitting. The
// properties of one node are collected while the reader hands them over and applied
// together at the end of the node, so their order in the file does not matter (except
// "textColorUse" before "textColor"). Names no handler here knows go to the node
// loader's own handlers, which apply or log them.
// Subclasses (the rich-text loader) reuse the collected state: `parseProperties` applies
// it only to CVLabel nodes, and `resolvedText`/`buildStyle` give the results.
// Main thread only; not re-entrant, like every node loader.
class CVLabelLoaderFromDeprecatedCVLabel : public kiln::kilnbuilder::NodeLoader {
public:
    // `mode` 1 trims the labels' content size to their text (clip margins) by default;
    // `lineSpacingPercent` is every created label's line spacing until a node sets its own.
    static CVLabelLoaderFromDeprecatedCVLabel* loader(uint8_t mode, float lineSpacingPercent);

    uint8_t getMode() const { return _mode; }
    float getDefaultLineSpacingPercent() const { return _defaultLineSpacingPercent; }

    // Collects the node's properties through the handlers, then applies them to the
    // node when it is a CVLabel.
    void parseProperties(kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;

protected:
    // The properties of the node being read, reset at the start of every node.
    struct NodeState {
        CVLabelStroke smallStroke;
        CVLabelStroke largeStroke;
        CVLabelGradient gradient;
        float fontSize = 1;
        int horizontalAlignment = 0;
        std::string text;
        std::string localizationKey;
        std::string fontAlias;
        std::string labelType;
        kiln::Color3B colour = kiln::Color3B::WHITE;
        float width = 0;
        float height = 0;
        float shadowOffset = 0;
        uint8_t opacity = 255;
        bool shadowActive = false;
        bool textColorUse = true;
        bool adjustSizeToFit = false;
        bool tightenContentSize = false;
        float lineSpacingPercent = 1;
    };

    CVLabelLoaderFromDeprecatedCVLabel(uint8_t mode, float lineSpacingPercent);

    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;

    void resetNodeState();
    // The localised text of the key when one is set, else the text property.
    std::string resolvedText() const;
    // The registered style named by "labelType" when set; otherwise one of the font alias,
    // the text colour, the resolved strokes (with the shadow offset) and the gradient.
    CVLabelStyle buildStyle() const;
    // Everything collected, applied to `label` in the fixed order.
    void applyToLabel(CVLabel* label) const;

    void onHandlePropTypeCheck(kiln::Node* node, kiln::Node* parent, const char* propertyName, bool check,
        kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeInteger(kiln::Node* node, kiln::Node* parent, const char* propertyName, int value,
        kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeFloat(kiln::Node* node, kiln::Node* parent, const char* propertyName, float value,
        kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        int value, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeColor3(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        kiln::Color3B colour, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeByte(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        unsigned char value, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeString(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        const std::string& value, kiln::kilnbuilder::KLBReader* reader) override;
    void onHandlePropTypeText(kiln::Node* node, kiln::Node* parent, const char* propertyName,
        const std::string& text, kiln::kilnbuilder::KLBReader* reader) override;

    uint8_t _mode;
    float _defaultLineSpacingPercent;
    NodeState _state;
};

} // namespace ostrel
