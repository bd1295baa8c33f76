#pragma once

// Holds and plays the timelines of one layout file (one manager per file, sub-files
// have their own): the sequences, every node's animated tracks per sequence, and the
// base values the animated properties have outside their timelines. Running a sequence
// stops every action of the animated nodes (also ones game code started), turns the
// keyframes into engine actions, puts properties animated only by other sequences back
// to their base values, and on completion starts the chained sequence and tells the
// delegate. It also gives the container sizes against which the layout reader lays out
// positions and sizes.
// Main thread only. Nodes are kept as plain pointers, also in the script-controlled
// outlet and callback lists: the manager lives as the user object of the layout's root,
// so the nodes it names live at least as long as it does, and holding a reference to
// them would make a cycle (root -> manager -> root) that frees neither.

#include "kiln/2d/ActionInstant.h"
#include "kiln/base/Ref.h"
#include "kiln/base/RefPtr.h"
#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"
#include "kiln/editor-support/kilnbuilder/KLBSequence.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiln {
class ActionInterval;
class Node;
class Sequence;
} // namespace kiln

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

    // Playing. A sequence id or name the file does not have logs and does nothing.
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    void runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration);
    void runAnimationsForSequenceNamed(const char* name);
    // Called on `target` (retained) after every completed sequence.
    void setAnimationCompletedCallback(Ref* target, SEL_CallFunc callback);
    // Sets a property of a node at once, or tweens it there over `tweenDuration`.
    void setAnimatedProperty(
        const std::string& name, Node* node, const Value& value, Ref* object, float tweenDuration);
    // The actions of a sequence's callback and sound channels; null without keyframes or
    // (callbacks) when nothing resolves.
    Sequence* actionForCallbackChannel(KLBSequenceProperty* channel);
    Sequence* actionForSoundChannel(KLBSequenceProperty* channel);
    // Script-controlled mode: the action run for callback keyframes under `key` ("type:name").
    void setCallFunc(CallFunc* callFunc, const std::string& key);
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
    const std::vector<Node*>& getDocumentCallbackNodes() const { return _documentCallbackNodes; }
    const std::vector<Node*>& getDocumentOutletNodes() const { return _documentOutletNodes; }
    ValueVector& getKeyframeCallbacks() { return _keyframeCallbacks; }

private:
    void setFirstFrame(Node* node, KLBSequenceProperty* property, float tweenDuration);
    void runAction(Node* node, KLBSequenceProperty* property, float tweenDuration);
    ActionInterval* getAction(KLBKeyframe* k0, KLBKeyframe* k1, const std::string& name, Node* node);
    ActionInterval* getEaseAction(ActionInterval* action, int easingType, float easingOpt);
    // Where an animated position (x, y) goes: laid out with the position type of the
    // node's base value against its parent (reference area 0, never the safe area).
    Vec2 timelinePosition(Node* node, float x, float y) const;
    float timelineScaleFactor(Node* node) const;
    void sequenceCompleted();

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
    std::vector<Node*> _documentOutletNodes;
    ValueVector _documentCallbackNames;
    std::vector<Node*> _documentCallbackNodes;
    ValueVector _documentCallbackControlEvents;
    ValueVector _keyframeCallbacks;
    std::string _documentControllerName;
    std::string _lastCompletedSequenceName;
    std::map<std::string, RefPtr<CallFunc>> _keyframeCallFuncs;
    RefPtr<Ref> _completedTarget;
    SEL_CallFunc _completedCallback = nullptr;
};

} // namespace kiln::kilnbuilder
