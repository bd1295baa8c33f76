#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

#include "kiln/2d/Animation.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/AnimationFrame.h"
#include "kiln/2d/Node.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KLBFile.h"
#include "kiln/editor-support/kilnbuilder/KLBReader.h"
#include "kiln/editor-support/kilnbuilder/KlbiFormat.h"
#include "kiln/math/Vec3.h"
#include "kiln/renderer/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kiln::kilnbuilder {

namespace {

// The resolution scale of layouts; the client keeps it at 1.
constexpr float kResolutionScale = 1.0f;

// Names of the extra properties a sub-file's root declared, kept as its user object
// while the enclosing file is read.
class ExtraPropertyNames : public Ref {
public:
    std::vector<std::string> names;
};

Vec2 absolutePosition(int type, float x, float y, const Size& c)
{
    switch (type) {
    case 0:
        return { x, y };
    case 1:
        return { x, c.height - y };
    case 2:
        return { c.width - x, c.height - y };
    case 3:
        return { c.width - x, y };
    case 4:
        return { std::floor(x * c.width / 100.0f), std::floor(y * c.height / 100.0f) };
    case 5:
        return { x * kResolutionScale, y * kResolutionScale };
    case 6:
        return { x, c.height / 2 + y };
    case 7:
        return { c.width - x, c.height / 2 + y };
    case 8:
        return { c.width / 2 + x, c.height - y };
    case 9:
        return { c.width / 2 + x, y };
    case 10:
        return { c.width / 2 + x, c.height / 2 + y };
    default:
        return { 0, 0 };
    }
}

Size absoluteSize(int type, float w, float h, const Size& c)
{
    switch (type) {
    case 0:
        return { w, h };
    case 1:
        return { std::trunc(c.width * w / 100.0f), std::trunc(c.height * h / 100.0f) };
    case 2:
        return { c.width - w, c.height - h };
    case 3:
        return { std::trunc(c.width * w / 100.0f), h };
    case 4:
        return { w, std::trunc(c.height * h / 100.0f) };
    case 5:
        return { w * kResolutionScale, h * kResolutionScale };
    default:
        log("Unknown KLB type.");
        return { w, h };
    }
}

} // namespace

NodeLoader* NodeLoader::loader()
{
    auto* loader = new NodeLoader();
    loader->autorelease();
    return loader;
}

NodeLoader::~NodeLoader() = default;

Node* NodeLoader::loadNode(Node* parent, KLBReader* reader)
{
    Node* node = createNode(parent, reader);
    _customProperties.clear();
    _position = {};
    _size = {};
    return node;
}

Node* NodeLoader::createNode(Node* /*parent*/, KLBReader* /*reader*/)
{
    return Node::create();
}

int NodeLoader::parseReferenceArea(const std::string& name)
{
    static const char* const kNames[] = { "parent", "safe", "safeX", "safeY", "visible" };
    for (int i = 0; i < 5; ++i) {
        if (name == kNames[i]) {
            return i;
        }
    }
    return 0;
}

Vec2 NodeLoader::layoutPosition(const ContainerRecord& record, Node* parent, KLBReader* reader)
{
    Size container = reader ? reader->getAnimationManager()->getContainerSize(parent, record.referenceArea)
                            : (parent ? parent->getContentSize() : Size());
    Vec2 point = absolutePosition(record.type, record.x, record.y, container);
    Mat4 m = getReferenceAreaTransform(record.referenceArea, parent, reader);
    Vec3 out;
    m.transformPoint(Vec3(point.x, point.y, 0), &out);
    return { out.x, out.y };
}

Mat4 NodeLoader::getReferenceAreaTransform(int area, Node* parent, KLBReader* reader)
{
    if (area == 0) {
        return Mat4::IDENTITY;
    }
    Mat4 m;
    if (reader != nullptr) {
        m = reader->getParentTransform();
        Mat4 inverse = m;
        if (inverse.inverse()) {
            m = inverse;
        }
    } else if (parent != nullptr) {
        m = parent->getWorldToNodeTransform();
    }
    // Without a director there is no safe area to move by (and none is created here).
    Director* director = Director::getInstanceIfExists();
    const Rect safe = director ? director->getSafeAreaRect() : Rect::ZERO;
    Mat4 t;
    switch (area) {
    case 1:
        Mat4::createTranslation(safe.origin.x, safe.origin.y, 0, &t);
        m = m * t;
        break;
    case 2:
        Mat4::createTranslation(safe.origin.x, 0, 0, &t);
        m = m * t;
        m.m[13] = 0;
        m.m[5] = 1;
        break;
    case 3:
        Mat4::createTranslation(0, safe.origin.y, 0, &t);
        m = m * t;
        m.m[12] = 0;
        m.m[0] = 1;
        break;
    default:
        break;
    }
    return m;
}

Vec2 NodeLoader::positionInContainer(int type, float x, float y, const Size& container)
{
    return absolutePosition(type, x, y, container);
}

Size NodeLoader::layoutSize(const ContainerRecord& record, Node* parent, KLBReader* reader)
{
    Size container = reader ? reader->getAnimationManager()->getContainerSize(parent, record.referenceArea)
                            : (parent ? parent->getContentSize() : Size());
    Size size = absoluteSize(record.type, record.x, record.y, container);
    Mat4 m = getReferenceAreaTransform(record.referenceArea, parent, reader);
    Vec3 scale;
    m.getScale(&scale);
    return { size.width * scale.x, size.height * scale.y };
}

bool NodeLoader::isAnimated(KLBReader* reader, const char* propertyName) const
{
    auto* animated = reader->getAnimatedProperties();
    return animated != nullptr && animated->count(propertyName) != 0;
}

void NodeLoader::parseProperties(Node* node, Node* parent, KLBReader* reader)
{
    int regular = reader->readCount();
    int extra = reader->readCount();
    bool toEmbedded = false;
    for (int i = 0; i < regular + extra && !reader->hasFailed(); ++i) {
        bool isExtra = i >= regular;
        int type = reader->readInt(false);
        std::string name = reader->readCachedString();
        bool apply = reader->readByte() < 2;
        if (reader->hasFailed()) {
            return;
        }
        auto* file = dynamic_cast<KLBFile*>(node);
        if (isExtra && (toEmbedded || (file != nullptr && file->getKLBFileNode() != nullptr))) {
            // Extra properties of a placeholder go to the sub-file's root, and only when
            // the sub-file declared them overridable.
            if (!toEmbedded) {
                node = file->getKLBFileNode();
                toEmbedded = true;
            }
            auto* names = dynamic_cast<ExtraPropertyNames*>(node->getUserObject());
            apply = apply && names != nullptr
                && std::find(names->names.begin(), names->names.end(), name) != names->names.end();
        } else if (isExtra && node == reader->getAnimationManager()->getRootNode()) {
            auto* names = dynamic_cast<ExtraPropertyNames*>(node->getUserObject());
            if (names == nullptr) {
                names = new ExtraPropertyNames();
                node->setUserObject(names);
                names->release();
            }
            names->names.push_back(name);
        }
        const char* n = name.c_str();

        switch (type) {
        case klbi::kPosition: {
            Vec2 v = parsePropTypePosition(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypePosition(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kSize: {
            Size v = parsePropTypeSize(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeSize(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kPoint: {
            Vec2 v = parsePropTypePoint(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypePoint(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kPointLock: {
            Vec2 v = parsePropTypePointLock(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypePointLock(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kScaleLock: {
            Vec2 v = parsePropTypeScaleLock(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeScaleLock(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kDegrees: {
            float v = parsePropTypeDegrees(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeDegrees(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFloatScale: {
            float v = parsePropTypeFloatScale(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFloatScale(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kInteger: {
            int v = parsePropTypeInteger(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeInteger(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kIntegerLabeled: {
            int v = parsePropTypeIntegerLabeled(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeIntegerLabeled(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFloat: {
            float v = parsePropTypeFloat(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFloat(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFloatVar: {
            Vec2 v = parsePropTypeFloatVar(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFloatVar(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kCheck: {
            bool v = parsePropTypeCheck(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeCheck(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kSpriteFrame: {
            Ref* v = parsePropTypeSpriteFrame(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeSpriteFrame(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kAnimation: {
            Ref* v = parsePropTypeAnimation(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeAnimation(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kTexture: {
            Texture2D* v = parsePropTypeTexture(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeTexture(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kByte: {
            unsigned char v = parsePropTypeByte(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeByte(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kColor3: {
            Color3B v = parsePropTypeColor3(node, parent, reader, n);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeColor3(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kColor4FVar: {
            Color4F v[2];
            parsePropTypeColor4FVar(node, parent, reader, v);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeColor4FVar(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFlip: {
            bool v[2] = { false, false };
            parsePropTypeFlip(node, parent, reader, v);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFlip(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kBlendFunc: {
            BlendFunc v = parsePropTypeBlendFunc(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeBlendFunc(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFntFile: {
            std::string v = parsePropTypeFntFile(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFntFile(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFontTTF: {
            std::string v = parsePropTypeFontTTF(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFontTTF(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kString: {
            std::string v = parsePropTypeString(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeString(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kText: {
            std::string v = parsePropTypeText(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeText(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kBlock: {
            BlockData* v = parsePropTypeBlock(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeBlock(node, parent, n, v, reader);
            }
            delete v;
            break;
        }
        case klbi::kBlockControl: {
            BlockControlData* v = parsePropTypeBlockControl(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeBlockControl(node, parent, n, v, reader);
            }
            delete v;
            break;
        }
        case klbi::kKLBFile: {
            Node* v = parsePropTypeKLBFile(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeKLBFile(node, parent, n, v, reader);
            }
            break;
        }
        case klbi::kFloatXY: {
            Vec2 v = parsePropTypeFloatXY(node, parent, reader);
            if (apply && !reader->hasFailed()) {
                onHandlePropTypeFloatXY(node, parent, n, v, reader);
            }
            break;
        }
        default:
            log("Unexpected property type: '%d'!\n", type);
            // The value's length is unknown, so nothing after it can be read.
            reader->abandon();
            return;
        }
    }
}

Vec2 NodeLoader::parsePropTypePosition(Node* node, Node* parent, KLBReader* reader, const char* propertyName)
{
    float x = reader->readFloat();
    float y = reader->readFloat();
    int type = reader->readInt(false);
    _position.type = type;
    _position.x = x;
    _position.y = y;
    if (isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setBaseValue(
            Value(ValueVector { Value(x), Value(y), Value(type) }), node, propertyName);
    }
    return layoutPosition(_position, parent, reader);
}

Vec2 NodeLoader::parsePropTypePoint(Node*, Node*, KLBReader* reader)
{
    float x = reader->readFloat();
    float y = reader->readFloat();
    return { x, y };
}

Vec2 NodeLoader::parsePropTypePointLock(Node* node, Node* parent, KLBReader* reader)
{
    return parsePropTypePoint(node, parent, reader);
}

Size NodeLoader::parsePropTypeSize(Node*, Node* parent, KLBReader* reader)
{
    float w = reader->readFloat();
    float h = reader->readFloat();
    int type = reader->readInt(false);
    _size.type = type;
    _size.x = w;
    _size.y = h;
    if (reader->hasFailed()) {
        return {};
    }
    return layoutSize(_size, parent, reader);
}

Vec2 NodeLoader::parsePropTypeScaleLock(Node* node, Node*, KLBReader* reader, const char* propertyName)
{
    float x = reader->readFloat();
    float y = reader->readFloat();
    int type = reader->readInt(false);
    if (isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setBaseValue(
            Value(ValueVector { Value(x), Value(y), Value(type) }), node, propertyName);
    }
    if (type == 1) {
        x *= kResolutionScale;
        y *= kResolutionScale;
    }
    return { x, y };
}

float NodeLoader::parsePropTypeFloat(Node*, Node*, KLBReader* reader)
{
    return reader->readFloat();
}

float NodeLoader::parsePropTypeDegrees(Node* node, Node*, KLBReader* reader, const char* propertyName)
{
    float v = reader->readFloat();
    if (isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setBaseValue(Value(v), node, propertyName);
    }
    return v;
}

float NodeLoader::parsePropTypeFloatScale(Node*, Node*, KLBReader* reader)
{
    float v = reader->readFloat();
    int type = reader->readInt(false);
    return type == 1 ? v * kResolutionScale : v;
}

int NodeLoader::parsePropTypeInteger(Node*, Node*, KLBReader* reader)
{
    return reader->readInt(true);
}

int NodeLoader::parsePropTypeIntegerLabeled(Node*, Node*, KLBReader* reader)
{
    return reader->readInt(true);
}

Vec2 NodeLoader::parsePropTypeFloatVar(Node* node, Node* parent, KLBReader* reader)
{
    return parsePropTypePoint(node, parent, reader);
}

bool NodeLoader::parsePropTypeCheck(Node* node, Node*, KLBReader* reader, const char* propertyName)
{
    bool v = reader->readBool();
    if (isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setBaseValue(Value(v), node, propertyName);
    }
    return v;
}

Ref* NodeLoader::parsePropTypeSpriteFrame(Node* node, Node*, KLBReader* reader, const char* propertyName)
{
    std::string sheet = reader->readCachedString();
    std::string file = reader->readCachedString();
    if (reader->hasFailed()) {
        return nullptr;
    }
    SpriteFrame* frame = reader->resolveSpriteFrame(sheet, file);
    if (!file.empty() && isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setObject(frame, node, propertyName);
    }
    return frame;
}

Ref* NodeLoader::parsePropTypeAnimation(Node*, Node*, KLBReader* reader)
{
    std::string file = KLBReader::lastPathComponent(reader->getKLBRootPath() + reader->readCachedString());
    std::string name = KLBReader::lastPathComponent(reader->readCachedString());
    if (reader->hasFailed() || name.empty()) {
        return nullptr;
    }
    auto* animations = AnimationCache::getInstance();
    animations->addAnimationsWithFile(file);
    return animations->getAnimation(name);
}

Texture2D* NodeLoader::parsePropTypeTexture(Node*, Node*, KLBReader* reader)
{
    std::string file = reader->readCachedString();
    if (file.empty() || reader->hasFailed()) {
        return nullptr;
    }
    auto* cache = Director::getInstance()->getTextureCache();
    return cache ? cache->addImage(reader->getKLBRootPath() + file) : nullptr;
}

unsigned char NodeLoader::parsePropTypeByte(Node* node, Node*, KLBReader* reader, const char* propertyName)
{
    unsigned char v = reader->readByte();
    if (isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setBaseValue(Value(v), node, propertyName);
    }
    return v;
}

Color3B NodeLoader::parsePropTypeColor3(Node* node, Node*, KLBReader* reader, const char* propertyName)
{
    unsigned char r = reader->readByte();
    unsigned char g = reader->readByte();
    unsigned char b = reader->readByte();
    if (isAnimated(reader, propertyName)) {
        reader->getAnimationManager()->setBaseValue(
            Value(ValueMap { { "r", Value(r) }, { "g", Value(g) }, { "b", Value(b) } }), node, propertyName);
    }
    return Color3B(r, g, b);
}

void NodeLoader::parsePropTypeColor4FVar(Node*, Node*, KLBReader* reader, Color4F out[2])
{
    for (int i = 0; i < 2; ++i) {
        out[i].r = reader->readFloat();
        out[i].g = reader->readFloat();
        out[i].b = reader->readFloat();
        out[i].a = reader->readFloat();
    }
}

void NodeLoader::parsePropTypeFlip(Node*, Node*, KLBReader* reader, bool out[2])
{
    out[0] = reader->readBool();
    out[1] = reader->readBool();
}

BlendFunc NodeLoader::parsePropTypeBlendFunc(Node*, Node*, KLBReader* reader)
{
    BlendFunc f;
    f.src = uint32_t(reader->readInt(false));
    f.dst = uint32_t(reader->readInt(false));
    return f;
}

std::string NodeLoader::parsePropTypeFntFile(Node*, Node*, KLBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeString(Node*, Node*, KLBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeText(Node*, Node*, KLBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::parsePropTypeFontTTF(Node*, Node*, KLBReader* reader)
{
    return reader->readCachedString();
}

Ref* NodeLoader::callbackTarget(
    Node* node, KLBReader* reader, const std::string& selectorName, int targetType, int controlEvents)
{
    if (targetType == 0 || reader->hasFailed()) {
        return nullptr;
    }
    if (reader->isJSControlled()) {
        if (targetType == 1) {
            auto* manager = reader->getAnimationManager();
            manager->addDocumentCallbackNode(node);
            manager->addDocumentCallbackName(selectorName);
            manager->addDocumentCallbackControlEvents(controlEvents);
        } else {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selectorName);
            reader->addOwnerCallbackControlEvents(controlEvents);
        }
        return nullptr;
    }
    Ref* target = nullptr;
    if (targetType == 1) {
        target = reader->getAnimationManager()->getRootNode();
    } else if (targetType == 2) {
        target = reader->getOwner();
    }
    if (target == nullptr || selectorName.empty()) {
        return nullptr;
    }
    return target;
}

BlockData* NodeLoader::parsePropTypeBlock(Node* node, Node*, KLBReader* reader)
{
    std::string selectorName = reader->readCachedString();
    int targetType = reader->readInt(false);
    Ref* target = callbackTarget(node, reader, selectorName, targetType, 1);
    if (target == nullptr) {
        return nullptr;
    }
    SEL_MenuHandler handler = nullptr;
    if (auto* resolver = dynamic_cast<KLBSelectorResolver*>(target)) {
        handler = resolver->onResolveKLBKLMenuItemSelector(target, selectorName.c_str());
    }
    if (handler == nullptr && reader->getKLBSelectorResolver() != nullptr) {
        handler
            = reader->getKLBSelectorResolver()->onResolveKLBKLMenuItemSelector(target, selectorName.c_str());
    }
    if (handler == nullptr) {
        return nullptr;
    }
    return new BlockData { handler, target, selectorName };
}

BlockControlData* NodeLoader::parsePropTypeBlockControl(Node* node, Node*, KLBReader* reader)
{
    std::string selectorName = reader->readCachedString();
    int targetType = reader->readInt(false);
    int events = reader->readInt(false);
    Ref* target = callbackTarget(node, reader, selectorName, targetType, events);
    if (target == nullptr) {
        return nullptr;
    }
    SEL_ControlHandler handler = nullptr;
    if (auto* resolver = dynamic_cast<KLBSelectorResolver*>(target)) {
        handler = resolver->onResolveKLBKLControlSelector(target, selectorName.c_str());
    }
    if (handler == nullptr && reader->getKLBSelectorResolver() != nullptr) {
        handler
            = reader->getKLBSelectorResolver()->onResolveKLBKLControlSelector(target, selectorName.c_str());
    }
    if (handler == nullptr) {
        return nullptr;
    }
    return new BlockControlData { handler, target, events, selectorName };
}

Node* NodeLoader::parsePropTypeKLBFile(Node*, Node* parent, KLBReader* reader)
{
    std::string file = reader->readCachedString();
    if (reader->hasFailed()) {
        return nullptr;
    }
    // The sub-file is read with the same loader objects; keep this record's state.
    ValueMap savedCustom = _customProperties;
    ContainerRecord savedPosition = _position;
    ContainerRecord savedSize = _size;
    Node* root = reader->readSubFile(reader->getKLBRootPath() + file, parent);
    _customProperties = std::move(savedCustom);
    _position = savedPosition;
    _size = savedSize;
    return root;
}

Vec2 NodeLoader::parsePropTypeFloatXY(Node* node, Node* parent, KLBReader* reader)
{
    return parsePropTypePoint(node, parent, reader);
}

void NodeLoader::onHandlePropTypePosition(
    Node* node, Node*, const char* propertyName, Vec2 position, KLBReader*)
{
    if (std::string_view(propertyName) == "position") {
        node->setPosition(position);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypePoint(Node* node, Node*, const char* propertyName, Vec2 point, KLBReader*)
{
    if (std::string_view(propertyName) == "anchorPoint") {
        node->setAnchorPoint(point);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypePointLock(Node*, Node*, const char* propertyName, Vec2, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeSize(Node* node, Node*, const char* propertyName, Size size, KLBReader*)
{
    if (std::string_view(propertyName) == "contentSize") {
        node->setContentSize(size);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypeScaleLock(
    Node* node, Node*, const char* propertyName, Vec2 scaleLock, KLBReader*)
{
    if (std::string_view(propertyName) == "scale") {
        node->setScaleX(scaleLock.x);
        node->setScaleY(scaleLock.y);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypeFloat(Node* node, Node*, const char* propertyName, float value, KLBReader*)
{
    if (std::string_view(propertyName) == "globalZOrder") {
        node->setGlobalZOrder(value);
    } else {
        _customProperties[propertyName] = Value(value);
    }
}

void NodeLoader::onHandlePropTypeDegrees(
    Node* node, Node*, const char* propertyName, float degrees, KLBReader*)
{
    std::string_view name(propertyName);
    if (name == "rotation") {
        node->setRotation(degrees);
    } else if (name == "rotationX") {
        node->setRotationSkewX(degrees);
    } else if (name == "rotationY") {
        node->setRotationSkewY(degrees);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypeFloatScale(Node*, Node*, const char* propertyName, float, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeInteger(Node* node, Node*, const char* propertyName, int value, KLBReader*)
{
    if (std::string_view(propertyName) == "tag") {
        node->setTag(value);
    } else {
        _customProperties[propertyName] = Value(value);
    }
}

void NodeLoader::onHandlePropTypeIntegerLabeled(Node*, Node*, const char* propertyName, int, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeFloatVar(Node*, Node*, const char* propertyName, Vec2, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeFloatXY(Node* node, Node*, const char* propertyName, Vec2 xy, KLBReader*)
{
    if (std::string_view(propertyName) == "skew") {
        node->setSkewX(xy.x);
        node->setSkewY(xy.y);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypeCheck(Node* node, Node*, const char* propertyName, bool check, KLBReader*)
{
    std::string_view name(propertyName);
    if (name == "visible") {
        node->setVisible(check);
    } else if (name == "ignoreAnchorPointForPosition") {
        node->setIgnoreAnchorPointForPosition(check);
    } else if (name == "cascadeColorEnabled") {
        node->setCascadeColorEnabled(check);
    } else if (name == "cascadeOpacityEnabled") {
        node->setCascadeOpacityEnabled(check);
    } else {
        _customProperties[propertyName] = Value(check);
    }
}

void NodeLoader::onHandlePropTypeSpriteFrame(Node*, Node*, const char* propertyName, Ref*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeAnimation(Node*, Node*, const char* propertyName, Ref*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeTexture(Node*, Node*, const char* propertyName, Texture2D*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeByte(
    Node* node, Node*, const char* propertyName, unsigned char value, KLBReader*)
{
    if (std::string_view(propertyName) == "opacity") {
        node->setOpacity(value);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypeColor3(
    Node* node, Node*, const char* propertyName, Color3B color, KLBReader*)
{
    if (std::string_view(propertyName) == "color") {
        node->setColor(color);
    } else {
        log("Unexpected property: '%s'!\n", propertyName);
    }
}

void NodeLoader::onHandlePropTypeColor4FVar(
    Node*, Node*, const char* propertyName, const Color4F*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeFlip(Node*, Node*, const char* propertyName, const bool*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeBlendFunc(Node*, Node*, const char* propertyName, BlendFunc, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeFntFile(
    Node*, Node*, const char* propertyName, const std::string&, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeString(
    Node* node, Node* parent, const char* propertyName, const std::string& value, KLBReader* reader)
{
    std::string_view name(propertyName);
    if (name == "positionContainer") {
        int area = parseReferenceArea(value);
        if (area != _position.referenceArea) {
            _position.referenceArea = area;
            onHandlePropTypePosition(
                node, parent, "position", layoutPosition(_position, parent, reader), reader);
        }
    } else if (name == "sizeContainer") {
        int area = parseReferenceArea(value);
        if (area != _size.referenceArea) {
            _size.referenceArea = area;
            onHandlePropTypeSize(node, parent, "contentSize", layoutSize(_size, parent, reader), reader);
        }
    } else {
        _customProperties[propertyName] = Value(value);
    }
}

void NodeLoader::onHandlePropTypeText(Node*, Node*, const char* propertyName, const std::string&, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeFontTTF(
    Node*, Node*, const char* propertyName, const std::string&, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeBlock(Node*, Node*, const char* propertyName, BlockData*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeBlockControl(
    Node*, Node*, const char* propertyName, BlockControlData*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

void NodeLoader::onHandlePropTypeKLBFile(Node*, Node*, const char* propertyName, Node*, KLBReader*)
{
    log("Unexpected property: '%s'!\n", propertyName);
}

} // namespace kiln::kilnbuilder
