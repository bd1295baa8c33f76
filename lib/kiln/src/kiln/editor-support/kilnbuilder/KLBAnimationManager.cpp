#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"

#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionManager.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManagerDelegate.h"
#include "kiln/editor-support/kilnbuilder/KLBEaseInstant.h"
#include "kiln/editor-support/kilnbuilder/KLBRotateTo.h"
#include "kiln/editor-support/kilnbuilder/KLBSelectorResolver.h"
#include "kiln/editor-support/kilnbuilder/KLBSetSpriteFrame.h"
#include "kiln/editor-support/kilnbuilder/KLBSoundEffect.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

#include <set>

namespace kiln::kilnbuilder {

KLBAnimationManager::KLBAnimationManager() = default;

KLBAnimationManager::~KLBAnimationManager()
{
    // By key only: the root may already be gone when something else held the manager
    // longer (a reader kept for reuse).
    if (_rootNode != nullptr) {
        if (auto* actions = Director::getInstance()->getActionManager()) {
            actions->removeAllActionsFromTarget(_rootNode);
        }
    }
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
    _documentCallbackNodes.push_back(node);
}

void KLBAnimationManager::addDocumentOutletNode(Node* node)
{
    _documentOutletNodes.push_back(node);
}

} // namespace kiln::kilnbuilder

namespace kiln::kilnbuilder {

namespace {

// The two floats of a vector value (position, scale, skew); false for anything else.
bool pairOf(const Value& value, float& x, float& y)
{
    if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < 2) {
        return false;
    }
    x = value.asValueVector()[0].asFloat();
    y = value.asValueVector()[1].asFloat();
    return true;
}

// The third element of a base value (its position or scale type), 0 when absent.
int typeOf(const Value& base)
{
    if (base.getType() != Value::Type::VECTOR || base.asValueVector().size() < 3) {
        return 0;
    }
    return base.asValueVector()[2].asInt();
}

// The resolution scale of layouts; the client keeps it at 1.
constexpr float kResolutionScale = 1.0f;

bool colorOf(const Value& value, Color3B& color)
{
    if (value.getType() != Value::Type::MAP) {
        return false;
    }
    const ValueMap& map = value.asValueMap();
    auto channel = [&map](const char* key) -> uint8_t {
        auto it = map.find(key);
        return it == map.end() ? 0 : it->second.asByte();
    };
    color = Color3B(channel("r"), channel("g"), channel("b"));
    return true;
}

} // namespace

void KLBAnimationManager::runAnimationsForSequenceNamed(const char* name)
{
    runAnimationsForSequenceNamedTweenDuration(name, 0);
}

void KLBAnimationManager::runAnimationsForSequenceNamedTweenDuration(const char* name, float tweenDuration)
{
    int id = getSequenceId(name);
    if (id == -1) {
        log("KLBAnimationManager: no sequence named %s", name ? name : "(null)");
        return;
    }
    runAnimationsForSequenceIdTweenDuration(id, tweenDuration);
}

void KLBAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration)
{
    KLBSequence* seq = getSequence(sequenceId);
    if (seq == nullptr) {
        log("KLBAnimationManager: no sequence with id %d", sequenceId);
        return;
    }
    if (_rootNode == nullptr) {
        log("KLBAnimationManager: sequence %s has no layout to run on", seq->getName().c_str());
        return;
    }
    // Keep the sequence while its own completion may start another one.
    RefPtr<KLBSequence> keep(seq);
    _rootNode->stopAllActions();

    for (auto& [node, sequences] : _nodeSequences) {
        node->stopAllActions();
        std::set<std::string> animated;
        if (auto found = sequences.find(sequenceId); found != sequences.end()) {
            for (auto& [name, property] : found->second) {
                animated.insert(name);
                setFirstFrame(node, property.get(), tweenDuration);
                runAction(node, property.get(), tweenDuration);
            }
        }
        // Properties animated only by other sequences go back to their base values.
        if (auto base = _baseValues.find(node); base != _baseValues.end()) {
            for (auto& [name, value] : base->second) {
                if (animated.count(name) == 0) {
                    setAnimatedProperty(name, node, value, nullptr, tweenDuration);
                }
            }
        }
        if (auto objects = _objects.find(node); objects != _objects.end()) {
            for (auto& [name, object] : objects->second) {
                if (animated.count(name) == 0) {
                    setAnimatedProperty(name, node, Value(), object.get(), tweenDuration);
                }
            }
        }
    }

    _rootNode->runAction(Sequence::createWithTwoActions(DelayTime::create(seq->getDuration() + tweenDuration),
        CallFunc::create([this] { sequenceCompleted(); })));
    if (auto* callbacks = actionForCallbackChannel(seq->getCallbackChannel())) {
        _rootNode->runAction(callbacks);
    }
    if (auto* sounds = actionForSoundChannel(seq->getSoundChannel())) {
        _rootNode->runAction(sounds);
    }
    _runningSequence = seq;
}

void KLBAnimationManager::setFirstFrame(Node* node, KLBSequenceProperty* property, float tweenDuration)
{
    auto& keyframes = property->getKeyframes();
    if (keyframes.empty()) {
        const Value& base = getBaseValue(node, property->getName());
        Ref* object = getObject(node, property->getName());
        setAnimatedProperty(property->getName(), node, base, object, tweenDuration);
        return;
    }
    KLBKeyframe* first = keyframes.at(0);
    setAnimatedProperty(property->getName(), node, first->getValue(), first->getObject(), tweenDuration);
}

void KLBAnimationManager::runAction(Node* node, KLBSequenceProperty* property, float tweenDuration)
{
    auto& keyframes = property->getKeyframes();
    if (keyframes.size() < 2) {
        return;
    }
    Vector<FiniteTimeAction*> actions;
    float timeFirst = keyframes.at(0)->getTime() + tweenDuration;
    if (timeFirst > 0) {
        actions.pushBack(DelayTime::create(timeFirst));
    }
    for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
        KLBKeyframe* k0 = keyframes.at(i);
        KLBKeyframe* k1 = keyframes.at(i + 1);
        if (ActionInterval* action = getAction(k0, k1, property->getName(), node)) {
            actions.pushBack(getEaseAction(action, k0->getEasingType(), k0->getEasingOpt()));
        }
    }
    if (!actions.empty()) {
        node->runAction(Sequence::create(actions));
    }
}

ActionInterval* KLBAnimationManager::getAction(
    KLBKeyframe* k0, KLBKeyframe* k1, const std::string& name, Node* node)
{
    float duration = k1->getTime() - (k0 ? k0->getTime() : 0.0f);
    const Value& value = k1->getValue();
    float x = 0;
    float y = 0;
    Color3B color;
    if (name == "rotation") {
        return KLBRotateTo::create(duration, value.asFloat());
    }
    if (name == "rotationX") {
        return KLBRotateXTo::create(duration, value.asFloat());
    }
    if (name == "rotationY") {
        return KLBRotateYTo::create(duration, value.asFloat());
    }
    if (name == "opacity") {
        return FadeTo::create(duration, value.asByte());
    }
    if (name == "color" && colorOf(value, color)) {
        return TintTo::create(duration, color);
    }
    if (name == "visible") {
        FiniteTimeAction* change
            = value.asBool() ? static_cast<FiniteTimeAction*>(Show::create()) : Hide::create();
        return Sequence::createWithTwoActions(DelayTime::create(duration), change);
    }
    if (name == "displayFrame") {
        return Sequence::createWithTwoActions(DelayTime::create(duration),
            KLBSetSpriteFrame::create(dynamic_cast<SpriteFrame*>(k1->getObject())));
    }
    if (name == "position" && pairOf(value, x, y)) {
        return MoveTo::create(duration, timelinePosition(node, x, y));
    }
    if (name == "scale" && pairOf(value, x, y)) {
        float factor = timelineScaleFactor(node);
        return ScaleTo::create(duration, x * factor, y * factor);
    }
    if (name == "skew" && pairOf(value, x, y)) {
        return SkewTo::create(duration, x, y);
    }
    log("KLBReader: Failed to create animation for property: %s", name.c_str());
    return nullptr;
}

ActionInterval* KLBAnimationManager::getEaseAction(ActionInterval* action, int easingType, float easingOpt)
{
    if (dynamic_cast<Sequence*>(action) != nullptr) {
        return action;
    }
    switch (easingType) {
    case 0:
        return KLBEaseInstant::create(action);
    case 1:
        return action;
    case 2:
        return EaseIn::create(action, easingOpt);
    case 3:
        return EaseOut::create(action, easingOpt);
    case 4:
        return EaseInOut::create(action, easingOpt);
    case 5:
        return EaseElasticIn::create(action, easingOpt);
    case 6:
        return EaseElasticOut::create(action, easingOpt);
    case 7:
        return EaseElasticInOut::create(action, easingOpt);
    case 8:
        return EaseBounceIn::create(action);
    case 9:
        return EaseBounceOut::create(action);
    case 10:
        return EaseBounceInOut::create(action);
    case 11:
        return EaseBackIn::create(action);
    case 12:
        return EaseBackOut::create(action);
    case 13:
        return EaseBackInOut::create(action);
    default:
        log("KLBReader: Unknown easing type %d", easingType);
        return action;
    }
}

Vec2 KLBAnimationManager::timelinePosition(Node* node, float x, float y) const
{
    int type = typeOf(getBaseValue(node, "position"));
    return NodeLoader::positionInContainer(type, x, y, getContainerSize(node->getParent(), 0));
}

float KLBAnimationManager::timelineScaleFactor(Node* node) const
{
    // Scale type 1 is multiplied by the layouts' resolution scale.
    return typeOf(getBaseValue(node, "scale")) == 1 ? kResolutionScale : 1.0f;
}

void KLBAnimationManager::setAnimatedProperty(
    const std::string& name, Node* node, const Value& value, Ref* object, float tweenDuration)
{
    if (tweenDuration > 0) {
        auto* keyframe = new KLBKeyframe();
        keyframe->setValue(value);
        keyframe->setObject(object);
        keyframe->setTime(tweenDuration);
        keyframe->setEasingType(1);
        if (ActionInterval* action = getAction(nullptr, keyframe, name, node)) {
            node->runAction(action);
        }
        keyframe->release();
        return;
    }
    float x = 0;
    float y = 0;
    Color3B color;
    if (name == "position") {
        if (pairOf(value, x, y)) {
            node->setPosition(timelinePosition(node, x, y));
        }
    } else if (name == "scale") {
        if (pairOf(value, x, y)) {
            float factor = timelineScaleFactor(node);
            node->setScaleX(x * factor);
            node->setScaleY(y * factor);
        }
    } else if (name == "skew") {
        if (pairOf(value, x, y)) {
            node->setSkewX(x);
            node->setSkewY(y);
        }
    } else if (name == "rotation") {
        node->setRotation(value.asFloat());
    } else if (name == "rotationX") {
        node->setRotationSkewX(value.asFloat());
    } else if (name == "rotationY") {
        node->setRotationSkewY(value.asFloat());
    } else if (name == "opacity") {
        node->setOpacity(value.asByte());
    } else if (name == "displayFrame") {
        if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            sprite->setSpriteFrame(dynamic_cast<SpriteFrame*>(object));
        }
    } else if (name == "color") {
        if (colorOf(value, color)) {
            node->setColor(color);
        }
    } else if (name == "visible") {
        node->setVisible(value.asBool());
    } else {
        log("unsupported property name is %s", name.c_str());
    }
}

namespace {

// A channel's keyframes as one sequence: the gap before each keyframe is waited out, then the
// action made from its value runs. Keyframes whose value makes no action only keep the timing.
template <typename MakeAction>
Sequence* sequenceForKeyframes(KLBSequenceProperty* channel, MakeAction makeAction)
{
    if (channel == nullptr) {
        return nullptr;
    }
    Vector<FiniteTimeAction*> actions;
    float lastTime = 0;
    for (KLBKeyframe* keyframe : channel->getKeyframes()) {
        float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0) {
            actions.pushBack(DelayTime::create(gap));
        }
        if (FiniteTimeAction* action = makeAction(keyframe->getValue())) {
            actions.pushBack(action);
        }
    }
    return actions.empty() ? nullptr : Sequence::create(actions);
}

} // namespace

Sequence* KLBAnimationManager::actionForCallbackChannel(KLBSequenceProperty* channel)
{
    return sequenceForKeyframes(channel, [this](const Value& value) -> FiniteTimeAction* {
        if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < 2) {
            return nullptr;
        }
        std::string name = value.asValueVector()[0].asString();
        int type = value.asValueVector()[1].asInt();
        if (_jsControlled) {
            auto found = _keyframeCallFuncs.find(std::to_string(type) + ":" + name);
            return found != _keyframeCallFuncs.end() ? found->second->clone() : nullptr;
        }
        Ref* target = type == 1 ? static_cast<Ref*>(_rootNode) : type == 2 ? _owner : nullptr;
        auto* resolver = dynamic_cast<KLBSelectorResolver*>(target);
        if (target == nullptr || name.empty() || resolver == nullptr) {
            return nullptr;
        }
        SEL_CallFuncN callback = resolver->onResolveKLBKLCallFuncSelector(target, name.c_str());
        if (!callback) {
            return nullptr;
        }
        // The action keeps its target alive, so a late call never reaches a destroyed owner.
        RefPtr<Ref> keep(target);
        return CallFuncN::create([keep, callback](Node* node) { callback(node); });
    });
}

Sequence* KLBAnimationManager::actionForSoundChannel(KLBSequenceProperty* channel)
{
    return sequenceForKeyframes(channel, [](const Value& value) -> FiniteTimeAction* {
        if (value.getType() != Value::Type::VECTOR || value.asValueVector().size() < 4) {
            return nullptr;
        }
        const ValueVector& v = value.asValueVector();
        return KLBSoundEffect::actionWithSoundFile(
            v[0].asString(), v[1].asFloat(), v[2].asFloat(), v[3].asFloat());
    });
}

void KLBAnimationManager::setCallFunc(CallFunc* callFunc, const std::string& key)
{
    _keyframeCallFuncs[key] = callFunc;
}

void KLBAnimationManager::setAnimationCompletedCallback(Ref* target, SEL_CallFunc callback)
{
    _completedTarget = target;
    _completedCallback = callback;
}

void KLBAnimationManager::sequenceCompleted()
{
    std::string name = _runningSequence ? _runningSequence->getName() : std::string();
    int next = _runningSequence ? _runningSequence->getChainedSequenceId() : -1;
    _runningSequence = nullptr;
    _lastCompletedSequenceName = name;
    // Keep this manager while the delegate or the callback may drop the layout.
    RefPtr<KLBAnimationManager> keep(this);
    if (next != -1) {
        runAnimationsForSequenceIdTweenDuration(next, 0);
    }
    if (_delegate != nullptr) {
        _delegate->completedAnimationSequenceNamed(name.c_str());
    }
    if (_completedTarget && _completedCallback) {
        RefPtr<Ref> target = _completedTarget;
        (target.get()->*_completedCallback)();
    }
}

} // namespace kiln::kilnbuilder
