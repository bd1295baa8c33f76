#pragma once

// Base of the reusable pieces of user interface that a layout places by class name. The
// layout reader creates the component through its loader (CVViewComponentLoader), hands
// it the custom properties of its node record and tells it when the record is complete,
// at which point `bindLayout` runs. Main thread only; created autoreleased like any node.

#include "kiln/2d/Node.h"
#include "kiln/editor-support/kilnbuilder/KLBMemberVariableAssigner.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"
#include "ostrel/util/AttrDictionary.h"

#include <new>

namespace kiln::kilnbuilder {
class KLBAnimationManager;
}

namespace ostrel {

class CVSimpleViewComponent : public kiln::Node,
                              public kiln::kilnbuilder::NodeLoaderListener,
                              public kiln::kilnbuilder::KLBMemberVariableAssigner {
public:
    // Binds the component's member nodes and selectors; runs once its record is loaded.
    virtual void bindLayout() = 0;
    // Receives the animation manager of the reader that created the component.
    virtual void setAnimationManager(kiln::kilnbuilder::KLBAnimationManager* manager);

    void onNodeLoaded(kiln::Node* node, kiln::kilnbuilder::NodeLoader* loader) override;
    bool onAssignKLBMemberVariable(kiln::Ref* target, const char* memberName, kiln::Node* node) override;
    // Stores a custom property of the layout under its name: bytes, integers and unsigned
    // values as integers, floats, doubles, booleans and strings. Lists and maps are refused
    // (false).
    bool onAssignKLBCustomProperty(kiln::Ref* target, const char* name, const kiln::Value& value) override;

    const AttrDictionary& getCustomProperties() const { return customProperties; }

protected:
    CVSimpleViewComponent() = default;
    ~CVSimpleViewComponent() override = default;

    // The two-phase creation every component's static `create` uses: construct, `init`,
    // then autoreleased, or deleted and null when `init` fails.
    template <class T> static T* createComponent()
    {
        T* component = new (std::nothrow) T();
        if (component == nullptr)
            return nullptr;
        if (!component->init()) {
            delete component;
            return nullptr;
        }
        component->autorelease();
        return component;
    }

    AttrDictionary customProperties;
};

} // namespace ostrel
