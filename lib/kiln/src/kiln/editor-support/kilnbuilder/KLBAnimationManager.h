#pragma once

// Holds the timelines of one layout file (one manager per file, sub-files have their
// own): the sequences, every node's animated tracks per sequence, and the base values
// the animated properties have outside their timelines. It also gives the container
// sizes against which the layout reader lays out positions and sizes.
// Main thread only. Nodes are kept as plain keys: the manager lives as the user object
// of the layout's root, so the nodes it names live at least as long as it does.

#include "kiln/base/Ref.h"
#include "kiln/base/RefPtr.h"
#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"
#include "kiln/editor-support/kilnbuilder/KLBSequence.h"
#include "kiln/math/Size.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {
class Node;
}

namespace kiln::kilnbuilder {

class KLBAnimationManagerDelegate;

class KLBAnimationManager : public Ref {
public:
    using PropertyMap = std::map<std::string, RefPtr<KLBSequenceProperty>>;
    using SequenceMap = std::unordered_map<int, PropertyMap>;

    KLBAnimationManager();
    ~KLBAnimationManager() override;
    virtual bool init() { return true; }

    bool isJSControlled() const { return _jsControlled; }
    void setJSControlled(bool value) { _jsControlled = value; }
    Ref* getOwner() const { return _owner; }
    void setOwner(Ref* owner) { _owner = owner; }

    kiln::Vector<KLBSequence*>& getSequences() { return _sequences; }
    KLBSequence* getSequence(int sequenceId) const;
    int getSequenceId(const char* name) const;
    float getSequenceDuration(const char* name) const;
    int getAutoPlaySequenceId() const { return _autoPlaySequenceId; }
    void setAutoPlaySequenceId(int id) { _autoPlaySequenceId = id; }

    Node* getRootNode() const { return _rootNode; }
    void setRootNode(Node* node) { _rootNode = node; }
    const Size& getRootContainerSize() const { return _rootContainerSize; }
    void setRootContainerSize(const Size& size) { _rootContainerSize = size; }
    // Size of the reference area (0 parent, 1 safe, 2 safeX, 3 safeY, 4 visible).
    Size getContainerSize(Node* parent, int referenceArea = 0) const;

    void addNode(Node* node, const SequenceMap& sequences);
    const std::unordered_map<Node*, SequenceMap>& getNodeSequences() const { return _nodeSequences; }
    void setBaseValue(const Value& value, Node* node, const std::string& propertyName);
    const Value& getBaseValue(Node* node, const std::string& propertyName) const;
    void setObject(Ref* object, Node* node, const std::string& propertyName);
    Ref* getObject(Node* node, const std::string& propertyName) const;
    void moveAnimationsFromNode(Node* fromNode, Node* toNode);

    void setDelegate(KLBAnimationManagerDelegate* delegate);
    KLBAnimationManagerDelegate* getDelegate() const { return _delegate; }
    KLBSequence* getRunningSequence() const { return _runningSequence; }
    const std::string& getLastCompletedSequenceName() const { return _lastCompletedSequenceName; }

    // Script-controlled collections.
    void setDocumentControllerName(const std::string& name) { _documentControllerName = name; }
    const std::string& getDocumentControllerName() const { return _documentControllerName; }
    void addDocumentCallbackNode(Node* node);
    void addDocumentCallbackName(const std::string& name) { _documentCallbackNames.emplace_back(name); }
    void addDocumentCallbackControlEvents(int events) { _documentCallbackControlEvents.emplace_back(events); }
    void addDocumentOutletNode(Node* node);
    void addDocumentOutletName(const std::string& name) { _documentOutletNames.emplace_back(name); }
    const ValueVector& getDocumentCallbackNames() const { return _documentCallbackNames; }
    const ValueVector& getDocumentOutletNames() const { return _documentOutletNames; }
    const ValueVector& getDocumentCallbackControlEvents() const { return _documentCallbackControlEvents; }
    kiln::Vector<Node*>& getDocumentCallbackNodes() { return _documentCallbackNodes; }
    kiln::Vector<Node*>& getDocumentOutletNodes() { return _documentOutletNodes; }
    ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }

private:
    bool _jsControlled = false;
    Ref* _owner = nullptr;
    kiln::Vector<KLBSequence*> _sequences;
    std::unordered_map<Node*, SequenceMap> _nodeSequences;
    std::unordered_map<Node*, std::unordered_map<std::string, Value>> _baseValues;
    std::unordered_map<Node*, std::unordered_map<std::string, RefPtr<Ref>>> _objects;
    int _autoPlaySequenceId = -1;
    Node* _rootNode = nullptr;
    Size _rootContainerSize;
    KLBAnimationManagerDelegate* _delegate = nullptr;
    KLBSequence* _runningSequence = nullptr;
    ValueVector _documentOutletNames;
    kiln::Vector<Node*> _documentOutletNodes;
    ValueVector _documentCallbackNames;
    kiln::Vector<Node*> _documentCallbackNodes;
    ValueVector _documentCallbackControlEvents;
    ValueVector _keyframeCallbacks;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
};

} // namespace kiln::kilnbuilder
