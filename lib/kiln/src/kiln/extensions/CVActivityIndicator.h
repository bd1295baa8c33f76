#pragma once

#include "kiln/2d/Node.h"

namespace kiln {

class Sprite;

namespace extension {

// The spinning "busy" mark. Its two looks are pictures built into the program: look 0 turns
// in 30-degree steps every 0.06 s, look 1 turns smoothly 500 degrees a second the other
// way. It spins only while visible; every show and every entry restarts the spin from the
// current angle. The pictures are drawn at twice the design size. Main thread only.
class CVActivityIndicator : public Node {
public:
    // Null for a look without a picture (anything but 0 and 1).
    static CVActivityIndicator* create(int look);
    static CVActivityIndicator* create();

    bool init() override;
    virtual bool initWithLook(int look);

    void onEnter() override;
    void setVisible(bool visible) override;

    Sprite* getSpinner() const { return _spinner; }
    int getLook() const { return _look; }

protected:
    CVActivityIndicator() = default;

    void updateAnimation();

    Sprite* _spinner = nullptr;
    int _look = 0;
};

} // namespace extension
} // namespace kiln
