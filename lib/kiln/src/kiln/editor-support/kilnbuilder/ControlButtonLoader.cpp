#include "kiln/editor-support/kilnbuilder/ControlButtonLoader.h"

#include "kiln/2d/SpriteFrame.h"
#include "kiln/extensions/ControlButton.h"

#include <optional>
#include <string_view>

namespace kiln::kilnbuilder {

namespace {

using extension::Control;
using extension::ControlButton;

// The control state of a per-state property name "<prefix>|1" to "|3".
std::optional<Control::State> stateOf(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 2 || name.substr(0, prefix.size()) != prefix
        || name[prefix.size()] != '|') {
        return std::nullopt;
    }
    switch (name.back()) {
    case '1':
        return Control::State::NORMAL;
    case '2':
        return Control::State::HIGH_LIGHTED;
    case '3':
        return Control::State::DISABLED;
    default:
        return std::nullopt;
    }
}

} // namespace

ControlButtonLoader* ControlButtonLoader::loader()
{
    auto* loader = new ControlButtonLoader();
    loader->autorelease();
    return loader;
}

Node* ControlButtonLoader::createNode(Node*, KLBReader*)
{
    return ControlButton::create();
}

void ControlButtonLoader::onHandlePropTypeCheck(
    Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader)
{
    if (std::string_view(propertyName) == "zoomOnTouchDown") {
        static_cast<ControlButton*>(node)->setZoomOnTouchDown(check);
    } else {
        ControlLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeString(
    Node* node, Node* parent, const char* propertyName, const std::string& value, KLBReader* reader)
{
    if (auto state = stateOf(propertyName, "title")) {
        static_cast<ControlButton*>(node)->setTitleForState(value, *state);
    } else {
        ControlLoader::onHandlePropTypeString(node, parent, propertyName, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFontTTF(
    Node* node, Node* parent, const char* propertyName, const std::string& fontTTF, KLBReader* reader)
{
    if (auto state = stateOf(propertyName, "titleTTF")) {
        static_cast<ControlButton*>(node)->setTitleTTFForState(fontTTF, *state);
    } else {
        ControlLoader::onHandlePropTypeFontTTF(node, parent, propertyName, fontTTF, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeFloatScale(
    Node* node, Node* parent, const char* propertyName, float value, KLBReader* reader)
{
    if (auto state = stateOf(propertyName, "titleTTFSize")) {
        static_cast<ControlButton*>(node)->setTitleTTFSizeForState(value, *state);
    } else {
        ControlLoader::onHandlePropTypeFloatScale(node, parent, propertyName, value, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeColor3(
    Node* node, Node* parent, const char* propertyName, Color3B color, KLBReader* reader)
{
    if (auto state = stateOf(propertyName, "titleColor")) {
        static_cast<ControlButton*>(node)->setTitleColorForState(color, *state);
    } else {
        ControlLoader::onHandlePropTypeColor3(node, parent, propertyName, color, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSpriteFrame(
    Node* node, Node* parent, const char* propertyName, Ref* spriteFrame, KLBReader* reader)
{
    if (auto state = stateOf(propertyName, "backgroundSpriteFrame")) {
        // A missing frame leaves that state's background as it is.
        if (auto* frame = dynamic_cast<SpriteFrame*>(spriteFrame)) {
            static_cast<ControlButton*>(node)->setBackgroundSpriteFrameForState(frame, *state);
        }
    } else {
        ControlLoader::onHandlePropTypeSpriteFrame(node, parent, propertyName, spriteFrame, reader);
    }
}

void ControlButtonLoader::onHandlePropTypePoint(
    Node* node, Node* parent, const char* propertyName, Vec2 point, KLBReader* reader)
{
    if (std::string_view(propertyName) == "labelAnchorPoint") {
        static_cast<ControlButton*>(node)->setLabelAnchorPoint(point);
    } else {
        ControlLoader::onHandlePropTypePoint(node, parent, propertyName, point, reader);
    }
}

void ControlButtonLoader::onHandlePropTypeSize(
    Node* node, Node* parent, const char* propertyName, Size size, KLBReader* reader)
{
    if (std::string_view(propertyName) == "preferedSize") {
        static_cast<ControlButton*>(node)->setPreferredSize(size);
    } else {
        ControlLoader::onHandlePropTypeSize(node, parent, propertyName, size, reader);
    }
}

} // namespace kiln::kilnbuilder
