#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"

#include "kiln/2d/Node.h"
#include "kiln/base/Director.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManagerDelegate.h"

namespace kiln::kilnbuilder {

KLBAnimationManager::KLBAnimationManager() = default;

KLBAnimationManager::~KLBAnimationManager()
{
    setDelegate(nullptr);
}

KLBSequence* KLBAnimationManager::getSequence(int sequenceId) const
{
    for (auto* seq : _sequences) {
        if (seq->getSequenceId() == sequenceId) {
            return seq;
        }
    }
    return nullptr;
}

int KLBAnimationManager::getSequenceId(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    for (auto* seq : _sequences) {
        if (seq->getName() == name) {
            return seq->getSequenceId();
        }
    }
    return -1;
}

float KLBAnimationManager::getSequenceDuration(const char* name) const
{
    auto* seq = getSequence(getSequenceId(name));
    return seq ? seq->getDuration() : 0.0f;
}

Size KLBAnimationManager::getContainerSize(Node* parent, int referenceArea) const
{
    Size areaZero = parent ? parent->getContentSize() : _rootContainerSize;
    if (referenceArea == 0) {
        return areaZero;
    }
    if (referenceArea >= 1 && referenceArea <= 3) {
        Rect safe = Director::getInstance()->getSafeAreaRect();
        if (referenceArea == 1) {
            return safe.size;
        }
        if (referenceArea == 2) {
            return Size(safe.size.width, areaZero.height);
        }
        return Size(areaZero.width, safe.size.height);
    }
    return _rootContainerSize;
}

void KLBAnimationManager::addNode(Node* node, const SequenceMap& sequences)
{
    _nodeSequences[node] = sequences;
}

void KLBAnimationManager::setBaseValue(const Value& value, Node* node, const std::string& propertyName)
{
    _baseValues[node][propertyName] = value;
}

const Value& KLBAnimationManager::getBaseValue(Node* node, const std::string& propertyName) const
{
    static const Value kNull;
    auto it = _baseValues.find(node);
    if (it == _baseValues.end()) {
        return kNull;
    }
    auto jt = it->second.find(propertyName);
    return jt == it->second.end() ? kNull : jt->second;
}

void KLBAnimationManager::setObject(Ref* object, Node* node, const std::string& propertyName)
{
    _objects[node][propertyName] = object;
}

Ref* KLBAnimationManager::getObject(Node* node, const std::string& propertyName) const
{
    auto it = _objects.find(node);
    if (it == _objects.end()) {
        return nullptr;
    }
    auto jt = it->second.find(propertyName);
    return jt == it->second.end() ? nullptr : jt->second.get();
}

void KLBAnimationManager::moveAnimationsFromNode(Node* fromNode, Node* toNode)
{
    if (fromNode == toNode) {
        return;
    }
    if (auto it = _nodeSequences.find(fromNode); it != _nodeSequences.end()) {
        _nodeSequences[toNode] = std::move(it->second);
        _nodeSequences.erase(fromNode);
    }
    if (auto it = _baseValues.find(fromNode); it != _baseValues.end()) {
        _baseValues[toNode] = std::move(it->second);
        _baseValues.erase(fromNode);
    }
    if (auto it = _objects.find(fromNode); it != _objects.end()) {
        _objects[toNode] = std::move(it->second);
        _objects.erase(fromNode);
    }
}

void KLBAnimationManager::setDelegate(KLBAnimationManagerDelegate* delegate)
{
    if (auto* old = dynamic_cast<Ref*>(_delegate)) {
        old->release();
    }
    _delegate = delegate;
    if (auto* ref = dynamic_cast<Ref*>(_delegate)) {
        ref->retain();
    }
}

void KLBAnimationManager::addDocumentCallbackNode(Node* node)
{
    _documentCallbackNodes.pushBack(node);
}

void KLBAnimationManager::addDocumentOutletNode(Node* node)
{
    _documentOutletNodes.pushBack(node);
}

} // namespace kiln::kilnbuilder
