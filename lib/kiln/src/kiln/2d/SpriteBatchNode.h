#pragma once

#include "kiln/2d/Node.h"
#include "kiln/2d/TextureProtocol.h"
#include "kiln/math/BlendFunc.h"
#include "kiln/renderer/BatchCommand.h"

#include <string>
#include <vector>

namespace kiln {

class Sprite;
class Texture2D;
class TextureAtlas;

// Draws every sprite below it with one batch command over one texture atlas. Each
// descendant sprite owns one quad slot; slots are kept in drawing order (depth first,
// a sprite's children of negative z-order before it, the others after it). Sprites only
// rewrite their quad when dirty, and the atlas uploads only when a quad changed.
// Children must be sprites drawing from the batch node's texture; others are refused
// with a log line. Children are never visited: they are drawn only through the atlas.
// Main thread only.
class SpriteBatchNode : public Node, public TextureProtocol {
public:
    static constexpr int DEFAULT_CAPACITY = 29;

    static SpriteBatchNode* createWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* create(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    ~SpriteBatchNode() override;

    // "<SpriteBatchNode | tag = %d>"
    std::string getDescription() const override;

    using Node::addChild;
    void addChild(Node* child, float localZOrder, int tag) override;
    void addChild(Node* child, float localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, float localZOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    bool init() override;
    bool initWithTexture(Texture2D* texture, ssize_t capacity = DEFAULT_CAPACITY);
    bool initWithFile(const std::string& fileImage, ssize_t capacity = DEFAULT_CAPACITY);

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    const std::vector<Sprite*>& getDescendants() const { return _descendants; }

    // True for a sprite that draws from this node's texture; logs and answers false otherwise.
    bool acceptsSprite(const Sprite* sprite) const;

    // Gives the sprite and its descendants the next slots at the end of the atlas.
    void appendChild(Sprite* sprite);
    // Removes the sprite's quad and those of its descendants; later slots move down.
    void removeSpriteFromAtlas(Sprite* sprite);
    // Places a sprite's quad at `index` without making it a child (labels use this).
    void insertQuadFromSprite(Sprite* sprite, ssize_t index);
    // Grows the atlas by a third (29 -> 40 -> 54); false when the resize failed.
    bool increaseAtlasCapacity();
    void reserveCapacity(ssize_t newCapacity);
    void reorderBatch(bool reorder) { _reorderChildDirty = reorder; }

protected:
    SpriteBatchNode();

    void updateBlendFunc();
    void swap(ssize_t oldIndex, ssize_t newIndex);
    void updateAtlasIndex(Sprite* sprite, int* currentIndex);

    TextureAtlas* _textureAtlas = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand _batchCommand;
    std::vector<Sprite*> _descendants;
};

} // namespace kiln
