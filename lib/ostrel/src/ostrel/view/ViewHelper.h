#pragma once

// Loads a view's layout file and binds it by name: every node that carries a member name
// is kept under that name, and every button, control and timeline callback of the layout
// is routed, when it fires, to the handler registered under its selector name. Handlers
// are looked up at call time, so one registered after loading still takes effect.
// A view owns one helper. Bound nodes stay retained until the helper is destroyed; a
// second layout loaded through the same helper adds to the same table.
// Main thread only.

#include "kiln/base/Ref.h"
#include "kiln/editor-support/kilnbuilder/KLBMemberVariableAssigner.h"
#include "kiln/editor-support/kilnbuilder/KLBSelectorResolver.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kiln {
class Node;
namespace kilnbuilder {
class KLBAnimationManager;
class KLBReader;
} // namespace kilnbuilder
} // namespace kiln

namespace ostrel {

class ViewHelper {
public:
    // A full handler: the sender, the event code (1 for menu items, the control event for
    // controls) and the selector name.
    using Selector = std::function<void(kiln::Ref* sender, int32_t eventCode, const std::string& name)>;
    using SimpleSelector = std::function<void()>;
    using CallFuncSelector = std::function<void(kiln::Node* sender, const std::string& name)>;
    using DefaultHandler = std::function<void(const std::string& name)>;
    using SelectorMap = std::unordered_map<std::string, Selector>;
    using SimpleSelectorMap = std::unordered_map<std::string, SimpleSelector>;
    using CallFuncSelectorMap = std::unordered_map<std::string, CallFuncSelector>;

    // The layout owner seen by the reader: it binds members and resolves selectors.
    class Impl : public kiln::Ref,
                 public kiln::kilnbuilder::KLBMemberVariableAssigner,
                 public kiln::kilnbuilder::KLBSelectorResolver {
    public:
        Impl();
        ~Impl() override;

        bool onAssignKLBMemberVariable(kiln::Ref* target, const char* memberName, kiln::Node* node) override;
        kiln::kilnbuilder::SEL_MenuHandler onResolveKLBKLMenuItemSelector(
            kiln::Ref* target, const char* selectorName) override;
        kiln::kilnbuilder::SEL_CallFuncN onResolveKLBKLCallFuncSelector(
            kiln::Ref* target, const char* selectorName) override;
        kiln::kilnbuilder::SEL_ControlHandler onResolveKLBKLControlSelector(
            kiln::Ref* target, const char* selectorName) override;

        // Runs the handler registered under `name`: a simple selector first, else a full
        // one, else the default handler; nothing when none is set.
        void dispatchSelector(kiln::Ref* sender, int32_t eventCode, const std::string& name);
        // A timeline callback: the registered one, else the default handler.
        void dispatchCallFunc(kiln::Node* sender, const std::string& name);
        // Releases the reader and every bound node and empties every table.
        void clear();

        // The generic handlers every menu item and control of the layout is bound to.
        void onMenuItem(kiln::Ref* sender, const std::string& name);
        void onControl(kiln::Ref* sender, int controlEvent, const std::string& name);

        std::unordered_set<std::string> memberNames;
        std::unordered_map<std::string, kiln::Node*> members;
        SelectorMap selectors;
        SimpleSelectorMap simpleSelectors;
        DefaultHandler defaultHandler;
        CallFuncSelectorMap callFuncSelectors;
        kiln::kilnbuilder::KLBReader* reader = nullptr;
        bool assignAllMembers = true;
    };

    ViewHelper();
    virtual ~ViewHelper();
    ViewHelper(const ViewHelper&) = delete;
    ViewHelper& operator=(const ViewHelper&) = delete;

    // Reads the layout at `path` for a parent of `size` (the director's visible size
    // when not given). When a root was read and `owner` is set, the owner ignores its
    // anchor for positioning, adds the root and takes the root's content size and anchor.
    // Returns the root, or null when the file could not be read (the owner is untouched).
    kiln::Node* loadLayout(kiln::Node* owner, const std::string& path);
    kiln::Node* loadLayout(kiln::Node* owner, const std::string& path, const kiln::Size& size);

    // The node bound under exactly `name`, or null.
    kiln::Node* getNodeByName(const std::string& name) const;
    // With false, only names added with addMemberName are bound.
    void setAssignAllMembers(bool value);
    void addMemberName(const std::string& name);

    void addSelector(const std::string& name, Selector callback);
    void setSelectors(SelectorMap&& table);
    void setSelectors(const SelectorMap& table);
    void addSimpleSelector(const std::string& name, SimpleSelector callback);
    void setSimpleSelectors(SimpleSelectorMap&& table);
    void setSimpleSelectors(const SimpleSelectorMap& table);
    void addCallFuncSelector(const std::string& name, CallFuncSelector callback);
    void setCallFuncSelectors(CallFuncSelectorMap&& table);
    void setCallFuncSelectors(const CallFuncSelectorMap& table);
    void setDefaultHandler(DefaultHandler handler);

    kiln::kilnbuilder::KLBAnimationManager* getAnimationManager() const;
    // Makes the reader use `manager` and records it in the reader's table of managers
    // under the manager's root node.
    void setAnimationManager(kiln::kilnbuilder::KLBAnimationManager* manager);
    // The first manager of the last load that has a sequence named `name`, or null.
    // With several files sharing the name, which one is found is not defined.
    kiln::kilnbuilder::KLBAnimationManager* getAnimationManagerWithSequence(const std::string& name) const;

    Impl* getImpl() const { return impl; }

private:
    Impl* impl = nullptr;
};

} // namespace ostrel
