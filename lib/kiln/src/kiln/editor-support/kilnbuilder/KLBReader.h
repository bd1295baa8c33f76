#pragma once

// Reads a ".klbi" layout file into a tree of engine nodes: checks the header, reads the
// string table and the timelines, then the node records depth first through the loaders
// of a NodeLoaderLibrary. It binds named nodes and callbacks to the owner, hands the
// timelines to one KLBAnimationManager per file, replaces sub-file placeholders by the
// sub-file's root and tells finished nodes that they were loaded.
// Every read is checked against the data: a truncated or corrupt file gives null and one
// log line naming the file, never a read outside the buffer.
// Main thread only; one reader serves one load at a time (a sub-file uses a copy).

#include "kiln/base/Data.h"
#include "kiln/base/Ref.h"
#include "kiln/base/RefPtr.h"
#include "kiln/base/Value.h"
#include "kiln/base/Vector.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Size.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kiln {
class Node;
class SpriteFrame;
} // namespace kiln

namespace kiln::kilnbuilder {

class KLBAnimationManager;
class KLBKeyframe;
class KLBMemberVariableAssigner;
class KLBSelectorResolver;
class NodeLoader;
class NodeLoaderLibrary;
class NodeLoaderListener;

class KLBReader : public Ref {
public:
    // Holds a reference on every manager: a sub-file reader goes away before its manager
    // is stored in its root.
    using AnimationManagerMap = std::map<Node*, RefPtr<KLBAnimationManager>>;

    // Sub-file chains deeper than this are refused (a file that includes itself).
    static constexpr int kMaxSubFileDepth = 16;
    // Node records nested deeper than this, counted across sub-files, are refused: each
    // level is a recursion, and a small hostile file must not exhaust the stack.
    static constexpr int kMaxNodeDepth = 256;

    KLBReader(NodeLoaderLibrary* library, KLBMemberVariableAssigner* assigner = nullptr,
        KLBSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
    explicit KLBReader(KLBReader* parentReader);
    ~KLBReader() override;
    bool init();

    Node* readNodeGraphFromFile(const char* fileName);
    Node* readNodeGraphFromFile(const char* fileName, Ref* owner);
    Node* readNodeGraphFromFile(const char* fileName, Ref* owner, const Size& parentSize);
    Node* readNodeGraphFromFile(
        const char* fileName, Ref* owner, const Size& parentSize, const Mat4& parentTransform);
    Node* readNodeGraphFromData(std::shared_ptr<Data> data, Ref* owner, const Size& parentSize);

    // Positions the reader at the start of `data` without reading anything, so that
    // single values can be decoded with the reads below.
    void beginRead(std::shared_ptr<Data> data) { start(std::move(data), nullptr); }

    // Primitive reads used by the loaders; each marks the read as failed instead of
    // reading past the data.
    unsigned char readByte();
    bool readBool();
    int readInt(bool isSigned);
    float readFloat();
    std::string readCachedString();
    // Reads an unsigned count and fails the read when it exceeds the bytes left (every
    // counted item takes at least one byte).
    int readCount();

    bool hasFailed() const { return _failed; }
    // Marks the read as failed; `reason` is logged once with the file name.
    void fail(const char* reason);
    // Abandons the read after the caller has logged its own message.
    void abandon() { _failed = true; }

    KLBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(KLBAnimationManager* manager);
    std::shared_ptr<AnimationManagerMap> getAnimationManagers() const { return _animationManagers; }
    void setAnimationManagers(std::shared_ptr<AnimationManagerMap> managers)
    {
        _animationManagers = std::move(managers);
    }
    std::set<std::string>* getAnimatedProperties() const { return _animatedProps.get(); }
    std::set<std::string>& getLoadedSpriteSheet() { return _loadedSpriteSheets; }
    // The frame named by a sprite-frame value: `file` (under the root path) as a whole
    // texture when `sheet` is empty, else the frame `file` of that sheet, whose frames
    // are added to the sprite-frame cache once per read. Null for an empty file name, a
    // missing texture or an unknown frame.
    SpriteFrame* resolveSpriteFrame(const std::string& sheet, const std::string& file);
    const std::string& getKLBRootPath() const { return _klbRootPath; }
    void setKLBRootPath(const char* path) { _klbRootPath = path ? path : ""; }
    Ref* getOwner() const { return _owner; }
    KLBMemberVariableAssigner* getKLBMemberVariableAssigner() const { return _assigner; }
    KLBSelectorResolver* getKLBSelectorResolver() const { return _resolver; }
    NodeLoaderListener* getNodeLoaderListener() const { return _listener; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return _library; }
    bool isJSControlled() const { return _jsControlled; }
    const Mat4& getParentTransform() const { return _parentTransform; }

    // Reads the sub-file `fileName` (already prefixed with the root path) for a
    // placeholder whose parent is `parent`; null when it cannot be read.
    Node* readSubFile(const std::string& fileName, Node* parent);

    // Script-controlled collections.
    void addOwnerCallbackName(const std::string& name) { _ownerCallbackNames.emplace_back(name); }
    void addOwnerCallbackNode(Node* node);
    void addOwnerCallbackControlEvents(int events) { _ownerCallbackEvents.emplace_back(events); }
    void addOwnerOutletName(const std::string& name) { _ownerOutletNames.emplace_back(name); }
    void addOwnerOutletNode(Node* node);
    ValueVector getOwnerCallbackNames() const { return _ownerCallbackNames; }
    ValueVector getOwnerOutletNames() const { return _ownerOutletNames; }
    kiln::Vector<Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    kiln::Vector<Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }
    const ValueVector& getOwnerCallbackControlEvents() const { return _ownerCallbackEvents; }
    kiln::Vector<Node*>& getNodesWithAnimationManagers() { return _nodesWithAnimationManagers; }
    kiln::Vector<KLBAnimationManager*>& getAnimationManagersForNodes() { return _animationManagersForNodes; }

    static bool endsWith(const std::string& text, const std::string& ending);
    static std::string deletePathExtension(const std::string& path);
    static std::string lastPathComponent(const std::string& path);

private:
    bool readHeader();
    bool readStringCache();
    bool readSequences();
    bool readCallbackKeyframesForSeq(class KLBSequence* seq);
    bool readSoundKeyframesForSeq(class KLBSequence* seq);
    Node* readFileWithCleanUp(bool cleanUp, std::shared_ptr<AnimationManagerMap> managers, bool skipListener);
    Node* readNodeGraph(Node* parent, bool skipListener);
    KLBKeyframe* readKeyframe(int type);
    bool getBit();
    void alignBits();
    bool need(long long bytes);
    void cleanUpNodeGraph(Node* node);
    void start(std::shared_ptr<Data> data, Ref* owner);

    std::shared_ptr<Data> _data;
    unsigned char* _bytes = nullptr;
    long long _size = 0;
    int _currentByte = -1;
    int _currentBit = -1;
    std::vector<std::string> _stringCache;
    std::set<std::string> _loadedSpriteSheets;
    Ref* _owner = nullptr;
    KLBAnimationManager* _animationManager = nullptr;
    std::shared_ptr<AnimationManagerMap> _animationManagers;
    std::unique_ptr<std::set<std::string>> _animatedProps;
    NodeLoaderLibrary* _library = nullptr;
    NodeLoaderListener* _listener = nullptr;
    KLBMemberVariableAssigner* _assigner = nullptr;
    KLBSelectorResolver* _resolver = nullptr;
    ValueVector _ownerOutletNames;
    kiln::Vector<Node*> _ownerOutletNodes;
    kiln::Vector<Node*> _nodesWithAnimationManagers;
    kiln::Vector<KLBAnimationManager*> _animationManagersForNodes;
    ValueVector _ownerCallbackNames;
    kiln::Vector<Node*> _ownerCallbackNodes;
    ValueVector _ownerCallbackEvents;
    std::string _klbRootPath;
    bool _jsControlled = false;
    Mat4 _parentTransform;
    bool _failed = false;
    int _subFileDepth = 0;
    int _nodeDepth = 0; // node records open above the one being read
    std::string _fileName;
};

} // namespace kiln::kilnbuilder
