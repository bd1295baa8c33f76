#pragma once

#include "kiln/math/Rect.h"

#include <string>
#include <utility>

namespace kiln {

class Image;

// Reads the stretch markers of a nine-patch picture (a ".9.png" whose top row and left
// column mark the stretchable columns and rows with non-transparent pixels) and turns
// them into cap insets in points. Works on a decoded RGBA8888 image, over the whole
// image or over one (possibly rotated) frame of a sprite sheet. Does not own the image.
// Any thread; the result depends on the director's content scale factor.
class NinePatchImageParser {
public:
    NinePatchImageParser() = default;
    NinePatchImageParser(Image* image, const Rect& frameRect, bool rotated);
    virtual ~NinePatchImageParser() = default;

    // Longer than 6 characters and ending in ".9.png".
    static bool isNinePatchImage(const std::string& filepath);

    void setSpriteFrameInfo(Image* image, const Rect& frameRect, bool rotated);
    Rect parseCapInset() const;

    // The marker run (start, end) of the top row (horizontal) or the left column
    // (vertical; the right-most stored column of a rotated frame), both 0 without one.
    std::pair<int, int> parseHorizontalMargin() const;
    std::pair<int, int> parseVerticalMargin() const;

private:
    int frameWidthStored() const;
    int frameHeightStored() const;
    // Byte offset of the scan origin, or -1 when the frame lies outside the image.
    long long scanOrigin(bool vertical) const;

    Image* _image = nullptr;
    Rect _imageFrame;
    bool _isRotated = false;
};

} // namespace kiln
