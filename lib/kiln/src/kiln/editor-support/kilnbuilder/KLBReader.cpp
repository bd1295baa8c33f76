#include "kiln/editor-support/kilnbuilder/KLBReader.h"

#include "kiln/2d/Node.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/editor-support/kilnbuilder/KLBAnimationManager.h"
#include "kiln/editor-support/kilnbuilder/KLBFile.h"
#include "kiln/editor-support/kilnbuilder/KLBKeyframe.h"
#include "kiln/editor-support/kilnbuilder/KLBMemberVariableAssigner.h"
#include "kiln/editor-support/kilnbuilder/KLBSequence.h"
#include "kiln/editor-support/kilnbuilder/KlbiFormat.h"
#include "kiln/editor-support/kilnbuilder/NodeLoader.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <cstring>

namespace kiln::kilnbuilder {

namespace {

// Restores a matrix on every exit path.
class TransformGuard {
public:
    explicit TransformGuard(Mat4& target)
        : _target(target)
        , _saved(target)
    {
    }
    ~TransformGuard() { _target = _saved; }

private:
    Mat4& _target;
    Mat4 _saved;
};

std::shared_ptr<Data> readWhole(const std::string& fileName)
{
    auto* files = FileUtils::getInstance();
    return std::make_shared<Data>(files->getDataFromFile(files->fullPathForFilename(fileName)));
}

} // namespace

KLBReader::KLBReader(NodeLoaderLibrary* library, KLBMemberVariableAssigner* assigner,
    KLBSelectorResolver* resolver, NodeLoaderListener* listener)
    : _library(library)
    , _listener(listener)
    , _assigner(assigner)
    , _resolver(resolver)
{
    if (_library) {
        _library->retain();
    }
    init();
}

KLBReader::KLBReader(KLBReader* parentReader)
    : _loadedSpriteSheets(parentReader->_loadedSpriteSheets)
    , _library(parentReader->_library)
    , _listener(parentReader->_listener)
    , _assigner(parentReader->_assigner)
    , _resolver(parentReader->_resolver)
    , _klbRootPath(parentReader->_klbRootPath)
    , _parentTransform(parentReader->_parentTransform)
    , _subFileDepth(parentReader->_subFileDepth + 1)
    , _nodeDepth(parentReader->_nodeDepth)
{
    if (_library) {
        _library->retain();
    }
    init();
}

KLBReader::~KLBReader()
{
    if (_owner) {
        _owner->release();
    }
    if (_library) {
        _library->release();
    }
    if (_animationManager) {
        _animationManager->release();
    }
}

bool KLBReader::init()
{
    auto* manager = new KLBAnimationManager();
    setAnimationManager(manager);
    manager->release();
    if (auto* director = Director::getInstanceIfExists()) {
        manager->setRootContainerSize(director->getWinSize());
    }
    return true;
}

void KLBReader::setAnimationManager(KLBAnimationManager* manager)
{
    if (manager) {
        manager->retain();
    }
    if (_animationManager) {
        _animationManager->release();
    }
    _animationManager = manager;
}

Node* KLBReader::readNodeGraphFromFile(const char* fileName)
{
    return readNodeGraphFromFile(fileName, nullptr);
}

Node* KLBReader::readNodeGraphFromFile(const char* fileName, Ref* owner)
{
    auto* director = Director::getInstanceIfExists();
    return readNodeGraphFromFile(fileName, owner, director ? director->getWinSize() : Size());
}

Node* KLBReader::readNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize)
{
    return readNodeGraphFromFile(fileName, owner, parentSize, Mat4::IDENTITY);
}

Node* KLBReader::readNodeGraphFromFile(
    const char* fileName, Ref* owner, const Size& parentSize, const Mat4& parentTransform)
{
    if (fileName == nullptr || fileName[0] == '\0') {
        return nullptr;
    }
    std::string name = fileName;
    if (!endsWith(name, ".klbi")) {
        name += ".klbi";
    }
    auto data = readWhole(name);
    TransformGuard guard(_parentTransform);
    _parentTransform = parentTransform;
    _fileName = name;
    return readNodeGraphFromData(std::move(data), owner, parentSize);
}

void KLBReader::start(std::shared_ptr<Data> data, Ref* owner)
{
    _data = std::move(data);
    _bytes = _data ? _data->getBytes() : nullptr;
    _size = _data && _bytes ? _data->getSize() : 0;
    _currentByte = 0;
    _currentBit = 0;
    _failed = false;
    if (owner) {
        owner->retain();
    }
    if (_owner) {
        _owner->release();
    }
    _owner = owner;
    _stringCache.clear();
}

Node* KLBReader::readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize)
{
    start(std::move(data), owner);
    if (_fileName.empty()) {
        _fileName = "(data)";
    }
    _animationManager->setRootContainerSize(parentSize);
    _animationManager->setOwner(owner);
    Node* previousRoot = _animationManager->getRootNode();

    auto managers = std::make_shared<AnimationManagerMap>();
    Node* root = readFileWithCleanUp(true, managers, false);
    _fileName.clear();
    if (root == nullptr) {
        // A failed read leaves no node behind in the manager of this reader.
        if (_animationManager->getRootNode() != previousRoot) {
            auto* fresh = new KLBAnimationManager();
            fresh->setRootContainerSize(parentSize);
            fresh->setRootNode(previousRoot);
            setAnimationManager(fresh);
            fresh->release();
        }
        return nullptr;
    }
    if (_animationManager->getAutoPlaySequenceId() != -1) {
        _animationManager->runAnimationsForSequenceIdTweenDuration(
            _animationManager->getAutoPlaySequenceId(), 0);
    }
    for (auto& [node, manager] : *managers) {
        node->setUserObject(manager.get());
        if (_jsControlled) {
            _nodesWithAnimationManagers.pushBack(node);
            _animationManagersForNodes.pushBack(manager.get());
        }
    }
    return root;
}

Node* KLBReader::readFileWithCleanUp(
    bool cleanUp, std::shared_ptr<AnimationManagerMap> managers, bool skipListener)
{
    if (!readHeader() || !readStringCache() || !readSequences()) {
        return nullptr;
    }
    setAnimationManagers(managers);
    Node* root = readNodeGraph(nullptr, skipListener);
    if (_failed) {
        return nullptr;
    }
    if (root) {
        (*_animationManagers)[root] = _animationManager;
        if (cleanUp) {
            cleanUpNodeGraph(root);
        }
    }
    return root;
}

void KLBReader::cleanUpNodeGraph(Node* node)
{
    node->setUserObject(nullptr);
    for (auto* child : node->getChildren()) {
        cleanUpNodeGraph(child);
    }
}

void KLBReader::fail(const char* reason)
{
    if (!_failed) {
        log("KLBReader: corrupt layout file %s: %s", _fileName.empty() ? "(data)" : _fileName.c_str(),
            reason);
    }
    _failed = true;
}

bool KLBReader::need(long long bytes)
{
    if (_failed) {
        return false;
    }
    if (_bytes == nullptr || _currentByte < 0 || _currentByte + bytes > _size) {
        fail("unexpected end of data");
        return false;
    }
    return true;
}

bool KLBReader::getBit()
{
    if (!need(1)) {
        return false;
    }
    bool bit = ((_bytes[_currentByte] >> _currentBit) & 1u) != 0;
    if (++_currentBit > 7) {
        _currentBit = 0;
        ++_currentByte;
    }
    return bit;
}

void KLBReader::alignBits()
{
    if (_currentBit != 0) {
        _currentBit = 0;
        ++_currentByte;
    }
}

int KLBReader::readInt(bool isSigned)
{
    int zeros = 0;
    while (!getBit()) {
        if (_failed) {
            return 0;
        }
        // A valid code of a 32-bit value has at most 31 leading zeros.
        if (++zeros >= 32) {
            fail("integer code too long");
            return 0;
        }
    }
    uint64_t value = 1;
    for (int i = 0; i < zeros; ++i) {
        value = (value << 1) | (getBit() ? 1u : 0u);
    }
    if (_failed) {
        return 0;
    }
    alignBits();
    if (!isSigned) {
        return int(uint32_t(value - 1));
    }
    int64_t half = int64_t(value / 2);
    return int(int32_t((value & 1u) ? half : -half));
}

unsigned char KLBReader::readByte()
{
    if (!need(1)) {
        return 0;
    }
    return _bytes[_currentByte++];
}

bool KLBReader::readBool()
{
    return readByte() != 0;
}

float KLBReader::readFloat()
{
    unsigned char tag = readByte();
    switch (tag) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return float(readInt(true));
    default: {
        if (!need(4)) {
            return 0.0f;
        }
        float value;
        std::memcpy(&value, _bytes + _currentByte, 4); // the file is little-endian, as is the host
        _currentByte += 4;
        return value;
    }
    }
}

std::string KLBReader::readCachedString()
{
    int index = readInt(false);
    if (_failed) {
        return {};
    }
    if (index < 0 || size_t(index) >= _stringCache.size()) {
        fail("string index past the string table");
        return {};
    }
    return _stringCache[size_t(index)];
}

int KLBReader::readCount()
{
    int count = readInt(false);
    if (_failed) {
        return 0;
    }
    if (count < 0 || count > _size - _currentByte) {
        fail("count larger than the data left");
        return 0;
    }
    return count;
}

bool KLBReader::readHeader()
{
    if (_bytes == nullptr || _size == 0) {
        return false;
    }
    if (!need(4)) {
        return false;
    }
    uint32_t magic;
    std::memcpy(&magic, _bytes, 4);
    if (magic != klbi::kMagic) {
        return false;
    }
    _currentByte = 4;
    int version = readInt(false);
    if (_failed) {
        return false;
    }
    if (version != klbi::kVersion) {
        log("WARNING! Incompatible klbi file version (file: %d reader: %d)", version, klbi::kVersion);
        return false;
    }
    _jsControlled = readBool();
    _animationManager->setJSControlled(_jsControlled);
    return !_failed;
}

bool KLBReader::readStringCache()
{
    int count = readCount();
    for (int i = 0; i < count && !_failed; ++i) {
        if (!need(2)) {
            break;
        }
        int length = (_bytes[_currentByte] << 8) | _bytes[_currentByte + 1];
        _currentByte += 2;
        if (!need(length)) {
            break;
        }
        _stringCache.emplace_back(reinterpret_cast<const char*>(_bytes + _currentByte), size_t(length));
        _currentByte += length;
    }
    return !_failed;
}

bool KLBReader::readCallbackKeyframesForSeq(KLBSequence* seq)
{
    int count = readCount();
    if (count == 0) {
        return !_failed;
    }
    auto* channel = new KLBSequenceProperty();
    seq->setCallbackChannel(channel);
    channel->release();
    for (int i = 0; i < count && !_failed; ++i) {
        float time = readFloat();
        std::string name = readCachedString();
        int type = readInt(false);
        if (_failed) {
            break;
        }
        auto* keyframe = new KLBKeyframe();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector { Value(name), Value(type) }));
        channel->getKeyframes().pushBack(keyframe);
        keyframe->release();
        if (_jsControlled) {
            _animationManager->getKeyframeCallbacks().emplace_back(std::to_string(type) + ":" + name);
        }
    }
    return !_failed;
}

bool KLBReader::readSoundKeyframesForSeq(KLBSequence* seq)
{
    int count = readCount();
    if (count == 0) {
        return !_failed;
    }
    auto* channel = new KLBSequenceProperty();
    seq->setSoundChannel(channel);
    channel->release();
    for (int i = 0; i < count && !_failed; ++i) {
        float time = readFloat();
        std::string file = readCachedString();
        float pitch = readFloat();
        float pan = readFloat();
        float gain = readFloat();
        if (_failed) {
            break;
        }
        auto* keyframe = new KLBKeyframe();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector { Value(file), Value(pitch), Value(pan), Value(gain) }));
        channel->getKeyframes().pushBack(keyframe);
        keyframe->release();
    }
    return !_failed;
}

bool KLBReader::readSequences()
{
    auto& sequences = _animationManager->getSequences();
    int count = readCount();
    for (int i = 0; i < count && !_failed; ++i) {
        auto* seq = new KLBSequence();
        seq->setDuration(readFloat());
        seq->setName(readCachedString());
        seq->setSequenceId(readInt(false));
        seq->setChainedSequenceId(readInt(true));
        bool ok = !_failed && readCallbackKeyframesForSeq(seq) && readSoundKeyframesForSeq(seq);
        if (ok) {
            sequences.pushBack(seq);
        }
        seq->release();
    }
    int autoPlay = readInt(true);
    if (_failed) {
        return false;
    }
    _animationManager->setAutoPlaySequenceId(autoPlay);
    return true;
}

KLBKeyframe* KLBReader::readKeyframe(int type)
{
    auto* keyframe = new KLBKeyframe();
    keyframe->autorelease();
    keyframe->setTime(readFloat());
    int easing = readInt(false);
    keyframe->setEasingType(easing);
    if (klbi::easingHasOption(easing)) {
        keyframe->setEasingOpt(readFloat());
    }
    switch (type) {
    case klbi::kCheck:
        keyframe->setValue(Value(readBool()));
        break;
    case klbi::kByte:
        keyframe->setValue(Value(readByte()));
        break;
    case klbi::kColor3: {
        unsigned char r = readByte();
        unsigned char g = readByte();
        unsigned char b = readByte();
        keyframe->setValue(Value(ValueMap { { "r", Value(r) }, { "g", Value(g) }, { "b", Value(b) } }));
        break;
    }
    case klbi::kDegrees:
        keyframe->setValue(Value(readFloat()));
        break;
    case klbi::kPosition:
    case klbi::kScaleLock:
    case klbi::kFloatXY: {
        float x = readFloat();
        float y = readFloat();
        keyframe->setValue(Value(ValueVector { Value(x), Value(y) }));
        break;
    }
    case klbi::kSpriteFrame: {
        std::string sheet = readCachedString();
        std::string file = readCachedString();
        if (!_failed) {
            keyframe->setObject(resolveSpriteFrame(sheet, file));
        }
        break;
    }
    default:
        break;
    }
    return _failed ? nullptr : keyframe;
}

Node* KLBReader::readNodeGraph(Node* parent, bool skipListener)
{
    std::string className = readCachedString();
    std::string controllerName;
    if (_jsControlled) {
        controllerName = readCachedString();
    }
    int assignType = readInt(false);
    std::string memberName;
    if (assignType != 0) {
        memberName = readCachedString();
    }
    if (_failed) {
        return nullptr;
    }

    NodeLoader* loader = _library ? _library->getNodeLoader(className.c_str()) : nullptr;
    if (loader == nullptr) {
        log("no corresponding node loader for %s", className.c_str());
        // Without record lengths the rest of the file cannot be read meaningfully.
        abandon();
        return nullptr;
    }
    Node* node = loader->loadNode(parent, this);
    if (node == nullptr) {
        abandon();
        return nullptr;
    }
    if (_animationManager->getRootNode() == nullptr) {
        _animationManager->setRootNode(node);
    }
    if (_jsControlled && node == _animationManager->getRootNode()) {
        _animationManager->setDocumentControllerName(controllerName);
    }

    // Timeline tracks.
    _animatedProps = std::make_unique<std::set<std::string>>();
    KLBAnimationManager::SequenceMap sequences;
    int sequenceCount = readCount();
    for (int i = 0; i < sequenceCount && !_failed; ++i) {
        int sequenceId = readInt(false);
        KLBAnimationManager::PropertyMap properties;
        int propertyCount = readCount();
        for (int j = 0; j < propertyCount && !_failed; ++j) {
            auto* property = new KLBSequenceProperty();
            property->autorelease();
            property->setName(readCachedString());
            property->setType(readInt(false));
            _animatedProps->insert(property->getName());
            int keyframeCount = readCount();
            for (int k = 0; k < keyframeCount && !_failed; ++k) {
                if (auto* keyframe = readKeyframe(property->getType())) {
                    property->getKeyframes().pushBack(keyframe);
                }
            }
            properties[property->getName()] = property;
        }
        sequences[sequenceId] = std::move(properties);
    }
    if (_failed) {
        _animatedProps.reset();
        return nullptr;
    }
    if (sequenceCount > 0) {
        _animationManager->addNode(node, sequences);
    }

    loader->parseProperties(node, parent, this);
    if (_failed) {
        _animatedProps.reset();
        return nullptr;
    }

    // A sub-file placeholder gives way to the sub-file's root.
    if (auto* file = dynamic_cast<KLBFile*>(node)) {
        Node* embedded = file->getKLBFileNode();
        if (embedded != nullptr) {
            embedded->setPosition(file->getPosition());
            embedded->setRotation(file->getRotation());
            embedded->setScaleX(file->getScaleX());
            embedded->setScaleY(file->getScaleY());
            embedded->setTag(file->getTag());
            embedded->setVisible(true);
            _animationManager->moveAnimationsFromNode(file, embedded);
            if (_animationManager->getRootNode() == file) {
                _animationManager->setRootNode(embedded);
            }
            // The placeholder dies with the pool; keep the embedded root alive past it.
            embedded->retain();
            embedded->autorelease();
            file->setKLBFileNode(nullptr);
            node = embedded;
        }
    }

    if (assignType != 0) {
        if (!_jsControlled) {
            Ref* target = nullptr;
            if (assignType == 1) {
                target = _animationManager->getRootNode();
            } else if (assignType == 2) {
                target = _owner;
            }
            if (target != nullptr) {
                bool assigned = false;
                if (auto* targetAssigner = dynamic_cast<KLBMemberVariableAssigner*>(target)) {
                    assigned = targetAssigner->onAssignKLBMemberVariable(target, memberName.c_str(), node);
                }
                if (!assigned && _assigner != nullptr) {
                    _assigner->onAssignKLBMemberVariable(target, memberName.c_str(), node);
                }
            }
        } else if (assignType == 1) {
            _animationManager->addDocumentOutletName(memberName);
            _animationManager->addDocumentOutletNode(node);
        } else {
            addOwnerOutletName(memberName);
            addOwnerOutletNode(node);
        }
    }

    const ValueMap& custom = loader->getCustomProperties();
    if (!custom.empty() && !_jsControlled) {
        if (auto* nodeAssigner = dynamic_cast<KLBMemberVariableAssigner*>(node)) {
            for (const auto& [name, value] : custom) {
                bool taken = nodeAssigner->onAssignKLBCustomProperty(node, name.c_str(), value);
                if (!taken && _assigner != nullptr) {
                    _assigner->onAssignKLBCustomProperty(node, name.c_str(), value);
                }
            }
        }
    }
    _animatedProps.reset();

    int childCount = readCount();
    if (childCount > 0) {
        TransformGuard guard(_parentTransform);
        _parentTransform = _parentTransform * node->getNodeToParentTransform();
        if (_nodeDepth + 1 >= kMaxNodeDepth) {
            log("KLBReader: %s: nodes nested deeper than %d levels, not read", _fileName.c_str(),
                kMaxNodeDepth);
            abandon();
            return nullptr;
        }
        ++_nodeDepth;
        for (int i = 0; i < childCount; ++i) {
            Node* child = readNodeGraph(node, false);
            if (_failed || child == nullptr) {
                --_nodeDepth;
                abandon();
                return nullptr;
            }
            node->addChild(child);
        }
        --_nodeDepth;
    }
    if (_failed) {
        return nullptr;
    }

    if (!skipListener) {
        if (auto* nodeListener = dynamic_cast<NodeLoaderListener*>(node)) {
            nodeListener->onNodeLoaded(node, loader);
        } else if (_listener != nullptr) {
            _listener->onNodeLoaded(node, loader);
        }
    }
    return node;
}

Node* KLBReader::readSubFile(const std::string& fileName, Node* parent)
{
    if (_subFileDepth + 1 > kMaxSubFileDepth) {
        log("KLBReader: sub-file %s nested deeper than %d files, not read", fileName.c_str(),
            kMaxSubFileDepth);
        return nullptr;
    }
    std::string path = deletePathExtension(fileName) + ".klbi";
    auto data = readWhole(path);

    auto* reader = new KLBReader(this);
    reader->_fileName = path;
    reader->_animationManager->setRootContainerSize(parent ? parent->getContentSize() : Size());
    reader->start(std::move(data), _owner);
    reader->_animationManager->setOwner(_owner);

    Node* root = reader->readFileWithCleanUp(false, _animationManagers, true);
    if (root != nullptr && reader->_animationManager->getAutoPlaySequenceId() != -1) {
        reader->_animationManager->runAnimationsForSequenceIdTweenDuration(
            reader->_animationManager->getAutoPlaySequenceId(), 0);
    }
    if (root == nullptr && !reader->_failed && reader->_bytes != nullptr && reader->_size > 0) {
        // Header refused (magic or version): nothing was read.
        log("KLBReader: sub-file %s could not be read", path.c_str());
    }
    if (root != nullptr && _jsControlled && reader->_jsControlled && reader->_owner == nullptr) {
        for (size_t i = 0; i < reader->_ownerCallbackNames.size(); ++i) {
            addOwnerCallbackName(reader->_ownerCallbackNames[i].asString());
            addOwnerCallbackNode(reader->_ownerCallbackNodes.at(i));
        }
        for (size_t i = 0; i < reader->_ownerOutletNames.size(); ++i) {
            addOwnerOutletName(reader->_ownerOutletNames[i].asString());
            addOwnerOutletNode(reader->_ownerOutletNodes.at(i));
        }
    }
    // A corrupt sub-file leaves the placeholder empty; the enclosing file goes on.
    reader->release();
    return root;
}

void KLBReader::addOwnerCallbackNode(Node* node)
{
    _ownerCallbackNodes.pushBack(node);
}

void KLBReader::addOwnerOutletNode(Node* node)
{
    _ownerOutletNodes.pushBack(node);
}

bool KLBReader::endsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size()
        && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string KLBReader::deletePathExtension(const std::string& path)
{
    auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string KLBReader::lastPathComponent(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SpriteFrame* KLBReader::resolveSpriteFrame(const std::string& sheet, const std::string& file)
{
    if (file.empty()) {
        return nullptr;
    }
    if (sheet.empty()) {
        auto* textures = Director::getInstance()->getTextureCache();
        Texture2D* texture = textures ? textures->addImage(_klbRootPath + file) : nullptr;
        if (texture == nullptr) {
            return nullptr;
        }
        Size size = texture->getContentSize();
        return SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
    }
    std::string sheetPath = _klbRootPath + sheet;
    auto* frames = SpriteFrameCache::getInstance();
    if (_loadedSpriteSheets.insert(sheetPath).second) {
        frames->addSpriteFramesWithFile(sheetPath);
    }
    return frames->getSpriteFrameByName(file);
}

} // namespace kiln::kilnbuilder
