#pragma once

#include "kiln/2d/ProtectedNode.h"
#include "kiln/base/Vector.h"
#include "kiln/ui/ScrollView.h"

#include <string>

namespace kiln {

class Sprite;

namespace ui {

// A row (or column) of dots, one per page of a page view, centred on the indicator's
// origin. Each dot is a faint sprite (opacity 76) of the built-in circle picture or of a
// picture that was set, in the indicator's colour and scale. Main thread only.
class PageViewIndicator : public ProtectedNode {
public:
    static constexpr uint8_t kDotOpacity = 76;

    static PageViewIndicator* create();

    bool init() override;

    // HORIZONTAL lines the dots up left to right, VERTICAL top to bottom.
    void setDirection(ScrollView::Direction direction);
    ScrollView::Direction getDirection() const { return _direction; }
    // Adds or drops dots until there is one per page, then lines them up again.
    void reset(ssize_t numberOfTotalPages);
    const Vector<Sprite*>& getIndexNodes() const { return _indexNodes; }

    // Settings for dots made from now on, and the spacing of every dot.
    void setSpaceBetweenIndexNodes(float spacing);
    float getSpaceBetweenIndexNodes() const { return _spaceBetweenIndexNodes; }
    void setIndexNodesColor(const Color3B& color) { _indexNodesColor = color; }
    const Color3B& getIndexNodesColor() const { return _indexNodesColor; }
    void setIndexNodesScale(float scale) { _indexNodesScale = scale; }
    float getIndexNodesScale() const { return _indexNodesScale; }
    // A picture file (LOCAL) or sprite-frame name (PLIST) in place of the built-in circle.
    void setIndexNodesTexture(const std::string& name, Widget::TextureResType type);

private:
    PageViewIndicator() = default;

    Sprite* makeIndexNode() const;
    void rearrange();

    ScrollView::Direction _direction = ScrollView::Direction::HORIZONTAL;
    Vector<Sprite*> _indexNodes;
    float _spaceBetweenIndexNodes = 23.0f;
    Color3B _indexNodesColor = Color3B::WHITE;
    float _indexNodesScale = 1.0f;
    bool _useDefaultTexture = true;
    std::string _indexNodesTextureFile;
    Widget::TextureResType _indexNodesTexType = Widget::TextureResType::LOCAL;
};

} // namespace ui
} // namespace kiln
