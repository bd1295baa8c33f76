#pragma once

#include "kiln/2d/Node.h"
#include "kiln/2d/PolygonInfo.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Vertex.h"
#include "kiln/renderer/TrianglesCommand.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kiln {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// A node that shows a rectangle of a texture: a whole image, a sprite-sheet frame or a
// texture handed over directly. On its own it queues one triangles command per visit;
// while it is a descendant of a SpriteBatchNode it only keeps its quad in the batch
// node's atlas up to date (when dirty) and draws nothing itself.
//
// Supports trimmed frames (trim offset and untrimmed size), frames stored turned by 90
// degrees, flipping, stretching the image to the content size and a nine-slice mode
// chosen by a normalized centre rectangle. A null texture is never drawn: it is
// replaced by a shared 2x2 white texture.
// Main thread only.
class Sprite : public Node, public TextureProtocol {
public:
    static constexpr int INDEX_NOT_INITIALIZED = -1;
    // Texture cache key of the 2x2 white texture that stands in for "no texture".
    static constexpr const char* kWhiteTextureKey = "/cc_2x2_white_image";

    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    // Loads the sheet into the sprite-frame cache first.
    static Sprite* createFromPlist(const std::string& plist, const std::string& frameName);

    ~Sprite() override;

    // "<Sprite | Tag = %d, TextureID = %d>"
    std::string getDescription() const override;

    // ---- placement: each marks the quad dirty (once) while batched ----
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scaleX, float scaleY) override;
    void setScale(float scale) override;
    void setPosition(float x, float y) override;
    void setPosition(const Vec2& position) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& contentSize) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;
    using Node::setPosition;
    using Node::setScale;

    // ---- children: batched sprites keep their descendants in the batch node's atlas ----
    using Node::addChild;
    void addChild(Node* child, float localZOrder, int tag) override;
    void addChild(Node* child, float localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, float localZOrder) override;
    void sortAllChildren() override;

    // ---- drawing ----
    void setGLProgram(GLProgram* glProgram) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    bool isCulled() const override { return !_insideBounds; }
    // Batched only: recomputes and writes the quad when dirty, then visits the children.
    void updateTransform() override;

    // ---- texture protocol ----
    Texture2D* getTexture() const override { return _texture; }
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // ---- colour ----
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    bool init() override;

    // ---- batch node ----
    virtual SpriteBatchNode* getBatchNode() const { return _batchNode; }
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { _textureAtlas = textureAtlas; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int atlasIndex) { _atlasIndex = atlasIndex; }
    const Mat4& getTransformToBatch() const { return _transformToBatch; }
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }
    virtual bool isDirty() const { return _dirty; }
    virtual void setDirty(bool dirty) { _dirty = dirty; }

    // ---- texture and rectangle ----
    // Loads the image through the texture cache and shows all of it.
    virtual void setTexture(const std::string& filename);
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    // ---- nine-slice and stretching ----
    // y measured from the top; (0, 0, 1, 1) is one slice, anything else nine.
    virtual void setCenterRectNormalized(const Rect& rect);
    virtual Rect getCenterRectNormalized() const;
    // In points of the texture rectangle; ignored before a rectangle was set.
    virtual void setCenterRect(const Rect& rect);
    virtual Rect getCenterRect() const;
    void setStretchEnabled(bool enabled);
    bool isStretchEnabled() const { return _stretchEnabled; }
    int getNumberOfSlices() const { return _numberOfSlices; }
    const Vec2& getStretchFactor() const { return _stretchFactor; }
    const PolygonInfo& getPolygonInfo() const { return _polyInfo; }

    // ---- frames ----
    // A null frame is ignored: the sprite keeps what it shows.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    // An empty name is ignored.
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setDisplayFrame(SpriteFrame* spriteFrame) { setSpriteFrame(spriteFrame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame last set, else a new autoreleased frame describing what is shown.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    // Unknown animation names and indices outside the animation are ignored.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, ssize_t frameIndex);

    // ---- flips ----
    virtual void setFlippedX(bool flippedX);
    virtual void setFlippedY(bool flippedY);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // ---- initialisers ----
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithPolygon(const PolygonInfo& info);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initFromPlist(const std::string& plist, const std::string& frameName);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithFile(const std::string& filename);

    const std::string& getResourceName() const { return _fileName; }
    // 0: image file, 1: sprite-frame name.
    int getResourceType() const { return _fileType; }

    // Marks this sprite and every sprite below it dirty (or clean).
    virtual void setDirtyRecursively(bool value);
    // Marks this sprite and its sprite ancestors up to the batch node for re-sorting.
    virtual void setReorderChildDirtyRecursively();

    // The sprite's command, for tests and the statistics overlay.
    const TrianglesCommand& getTrianglesCommand() const { return _trianglesCommand; }

protected:
    Sprite();

    void updateColor() override;
    virtual void setTextureCoords(const Rect& rect, V3F_C4B_T2F_Quad* outQuad);
    virtual void setTextureCoords(const Rect& rect);
    virtual void setVertexCoords(const Rect& rect, V3F_C4B_T2F_Quad* outQuad);
    virtual void updateBlendFunc();
    virtual void updatePoly();
    void updateStretchFactor();

    TextureAtlas* _textureAtlas = nullptr;
    int _atlasIndex = INDEX_NOT_INITIALIZED;
    SpriteBatchNode* _batchNode = nullptr;
    bool _dirty = false;
    bool _recursiveDirty = false;
    bool _shouldBeHidden = false;
    Mat4 _transformToBatch;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    TrianglesCommand _trianglesCommand;
    Rect _rect;
    bool _rectRotated = false;
    Rect _centerRectNormalized { 0, 0, 1, 1 };
    int _numberOfSlices = 1;
    Vec2 _stretchFactor { 1, 1 };
    Size _untrimmedSize;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad {};
    std::unique_ptr<V3F_C4B_T2F_Quad[]> _trianglesVertex;
    PolygonInfo _polyInfo;
    bool _opacityModifyRGB = false;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _insideBounds = true;
    std::string _fileName;
    int _fileType = 0;
    bool _stretchEnabled = true;

private:
    // Runs after each placement change: marks the quad dirty once per change.
    void markPlacementDirty();
    float contentScaleFactor() const;
};

} // namespace kiln
