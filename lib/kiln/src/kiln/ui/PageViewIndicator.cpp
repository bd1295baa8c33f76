#include "kiln/ui/PageViewIndicator.h"

#include "kiln/2d/Sprite.h"
#include "kiln/renderer/Texture2D.h"

#include <algorithm>

namespace kiln::ui {

namespace {

// A white circle 30 pixels across, softened at its edge, on a transparent 32 x 32 picture.
const char* const kCirclePng
    = "iVBORw0KGgoAAAANSUhEUgAAACAAAAAgCAYAAABzenr0AAAArUlEQVR42u2XzQ3AIAiFO4KjMZIbOIKjOBIjUA8eTItNrT+PQ1/"
      "yTobwJSLCISIH0r0BlB2yk9yVyhnNBnDZPpvlvbjEuFEA6kysgdBXgCjzFHsBZiZ/"
      "hNiVvAmh3flqUQvADRZcT2E6DcDLPnkNgDcC8BWAZL+oBggAgFADJABAqgFQ+gHsAMCLEP4M4Y0I3opNfEbw7xg+"
      "kJgYyUwMpSbGchOLiYnVzMRyutQn+MW0j9nRlSwAAAAASUVORK5CYII=";

} // namespace

PageViewIndicator* PageViewIndicator::create()
{
    return createAutoreleased(new PageViewIndicator(), [](PageViewIndicator* node) { return node->init(); });
}

bool PageViewIndicator::init()
{
    return ProtectedNode::init();
}

void PageViewIndicator::setDirection(ScrollView::Direction direction)
{
    _direction = direction;
    rearrange();
}

void PageViewIndicator::setSpaceBetweenIndexNodes(float spacing)
{
    _spaceBetweenIndexNodes = spacing;
    rearrange();
}

void PageViewIndicator::setIndexNodesTexture(const std::string& name, Widget::TextureResType type)
{
    _useDefaultTexture = false;
    _indexNodesTextureFile = name;
    _indexNodesTexType = type;
}

Sprite* PageViewIndicator::makeIndexNode() const
{
    if (_useDefaultTexture) {
        return Texture2D::createSpriteFromBase64(kCirclePng);
    }
    return _indexNodesTexType == Widget::TextureResType::PLIST
        ? Sprite::createWithSpriteFrameName(_indexNodesTextureFile)
        : Sprite::create(_indexNodesTextureFile);
}

void PageViewIndicator::reset(ssize_t numberOfTotalPages)
{
    while (static_cast<ssize_t>(_indexNodes.size()) < numberOfTotalPages) {
        Sprite* dot = makeIndexNode();
        if (!dot) {
            // A picture that cannot be loaded gives no dots rather than a partial row.
            break;
        }
        dot->setColor(_indexNodesColor);
        dot->setScale(_indexNodesScale);
        dot->setOpacity(kDotOpacity);
        addProtectedChild(dot);
        _indexNodes.pushBack(dot);
    }
    while (static_cast<ssize_t>(_indexNodes.size()) > std::max<ssize_t>(numberOfTotalPages, 0)) {
        removeProtectedChild(_indexNodes.back());
        _indexNodes.popBack();
    }
    rearrange();
}

void PageViewIndicator::rearrange()
{
    if (_indexNodes.empty()) {
        return;
    }
    const bool horizontal = _direction == ScrollView::Direction::HORIZONTAL;
    const Size& dotSize = _indexNodes.at(0)->getContentSize();
    const float size = horizontal ? dotSize.width : dotSize.height;
    const auto count = static_cast<float>(_indexNodes.size());
    const float total = count * size + (count - 1) * _spaceBetweenIndexNodes;
    float along = size / 2.0f - total / 2.0f;
    for (Sprite* dot : _indexNodes) {
        if (horizontal) {
            dot->setPosition(along, dotSize.height / 2.0f);
        } else {
            dot->setPosition(dotSize.width / 2.0f, -along);
        }
        along += size + _spaceBetweenIndexNodes;
    }
}

} // namespace kiln::ui
