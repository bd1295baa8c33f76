#include "kiln/editor-support/kilnbuilder/ControlLoader.h"

#include "kiln/extensions/Control.h"

#include <string_view>

namespace kiln::kilnbuilder {

ControlLoader* ControlLoader::loader()
{
    auto* loader = new ControlLoader();
    loader->autorelease();
    return loader;
}

void ControlLoader::onHandlePropTypeBlockControl(
    Node* node, Node* parent, const char* propertyName, BlockControlData* blockControlData, KLBReader* reader)
{
    if (std::string_view(propertyName) == "ccControl") {
        // An unresolved block binds nothing.
        if (blockControlData && blockControlData->target && blockControlData->selControlHandler) {
            static_cast<extension::Control*>(node)->addTargetWithActionForControlEvents(
                blockControlData->target, blockControlData->selControlHandler,
                static_cast<extension::Control::EventType>(blockControlData->controlEvents),
                blockControlData->selectorName);
        }
    } else {
        NodeLoader::onHandlePropTypeBlockControl(node, parent, propertyName, blockControlData, reader);
    }
}

void ControlLoader::onHandlePropTypeCheck(
    Node* node, Node* parent, const char* propertyName, bool check, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "enabled") {
        static_cast<extension::Control*>(node)->setEnabled(check);
    } else if (name == "selected") {
        static_cast<extension::Control*>(node)->setSelected(check);
    } else {
        NodeLoader::onHandlePropTypeCheck(node, parent, propertyName, check, reader);
    }
}

} // namespace kiln::kilnbuilder
