#include "kiln/platform/NinePatchImageParser.h"

#include "kiln/platform/Image.h"
#include "kiln/renderer/TextureContext.h"

namespace kiln {

NinePatchImageParser::NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated)
    : _image(image)
    , _imageFrame(frameRect)
    , _isRotated(rotated)
{
}

bool NinePatchImageParser::isNinePatchImage(const std::string& filepath)
{
    static const std::string suffix = ".9.png";
    return filepath.size() > suffix.size()
        && filepath.compare(filepath.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void NinePatchImageParser::setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated)
{
    _image = image;
    _imageFrame = frameRect;
    _isRotated = rotated;
}

int NinePatchImageParser::frameWidthStored() const
{
    return static_cast<int>(_isRotated ? _imageFrame.size.height : _imageFrame.size.width);
}

int NinePatchImageParser::frameHeightStored() const
{
    return static_cast<int>(_isRotated ? _imageFrame.size.width : _imageFrame.size.height);
}

long long NinePatchImageParser::scanOrigin(bool vertical) const
{
    const long long width = _image->getWidth();
    long long origin = static_cast<long long>(static_cast<int>(_imageFrame.origin.y)) * width * 4
        + static_cast<long long>(static_cast<int>(_imageFrame.origin.x)) * 4;
    if (vertical && _isRotated)
        origin += static_cast<long long>(frameWidthStored() - 1) * 4;
    return origin;
}

namespace {

// Walks positions 0..last (inclusive) `step` bytes apart from `origin`; reads only
// alpha bytes that lie inside the image data.
std::pair<int, int> scanRun(
    const unsigned char* data, long long dataLen, long long origin, long long step, int last)
{
    auto alphaAt = [&](int i) -> int {
        const long long at = origin + i * step + 3;
        return (at >= 0 && at < dataLen) ? data[at] : 0;
    };
    int start = 0, end = 0;
    int previous = alphaAt(0);
    bool closed = false;
    for (int i = 0; i <= last; ++i) {
        const int alpha = alphaAt(i);
        if (alpha == previous)
            continue;
        previous = alpha;
        if (alpha != 0) {
            start = i;
        } else {
            end = i;
            closed = true;
            break;
        }
    }
    if (!closed)
        end = 0;
    return { start, end };
}

} // namespace

std::pair<int, int> NinePatchImageParser::parseHorizontalMargin() const
{
    if (!_image || !_image->getData())
        return { 0, 0 };
    return scanRun(_image->getData(), _image->getDataLen(), scanOrigin(false), 4, frameWidthStored());
}

std::pair<int, int> NinePatchImageParser::parseVerticalMargin() const
{
    if (!_image || !_image->getData())
        return { 0, 0 };
    return scanRun(_image->getData(), _image->getDataLen(), scanOrigin(true),
        static_cast<long long>(_image->getWidth()) * 4, frameHeightStored());
}

Rect NinePatchImageParser::parseCapInset() const
{
    const auto [x1, x2] = parseHorizontalMargin();
    const auto [y1, y2] = parseVerticalMargin();
    Rect insets;
    if (!_isRotated) {
        insets = Rect(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
            static_cast<float>(y2 - y1));
    } else {
        // Stored rotated a quarter turn clockwise: the stored top row runs down the
        // displayed frame's left edge and the stored right column along its top, so
        // the displayed x range comes from the vertical run and the displayed y range
        // (measured from the bottom) from the horizontal one.
        const float frameHeight = _imageFrame.size.height;
        insets = Rect(static_cast<float>(y1), frameHeight - static_cast<float>(x2),
            static_cast<float>(y2 - y1), static_cast<float>(x2 - x1));
    }
    const float scale = texture_context::contentScaleFactor();
    return Rect(insets.origin.x / scale, insets.origin.y / scale, insets.size.width / scale,
        insets.size.height / scale);
}

} // namespace kiln
