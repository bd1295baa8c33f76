#pragma once

#include "kiln/2d/Sprite.h"

namespace kiln {

// One letter of a label handed out for individual access (`Label::getLetter`). It draws
// nothing itself: its quad lives in the label's page batch at the letter's quad index,
// and moving, colouring or hiding the letter rewrites that quad. Hiding keeps the node
// visible and makes the quad transparent, so the label's layout is untouched.
// Main thread only; owned by its label as a child.
class LabelLetter : public Sprite {
public:
    static LabelLetter* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static LabelLetter* create();

    void updateTransform() override;
    void setVisible(bool visible) override;
    bool isLetterVisible() const { return _letterVisible; }
    void updateColor() override;

protected:
    LabelLetter();

    bool _letterVisible = true;
};

} // namespace kiln
