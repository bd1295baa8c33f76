#pragma once

#include "kiln/2d/Layer.h"
#include "kiln/base/Vector.h"

#include <string>

namespace kiln {

class Camera;
class MenuItem;

// A layer of menu items that turns one-by-one touches into activations: a touch that
// begins on a visible, enabled item selects it (the menu and all its ancestors must be
// visible), moving re-selects whatever item lies under the touch, and lifting activates
// the selected item once. Of overlapping items the one earlier in the child list wins.
// Touches that begin outside every item are not claimed. The menu and the activated item
// stay alive until the activation returns, so callbacks may remove either.
// Main thread only.
class Menu : public Layer {
public:
    enum State : int32_t {
        WAITING = 0,
        TRACKING_TOUCH = 1,
    };

    static Menu* create();
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    // Items in order; null entries (such as a closing null) are skipped.
    template <typename... Items> static Menu* create(MenuItem* item, Items... items)
    {
        Vector<MenuItem*> list;
        for (MenuItem* entry : { item, static_cast<MenuItem*>(items)... }) {
            if (entry)
                list.pushBack(entry);
        }
        return createWithArray(list);
    }

    ~Menu() override;

    std::string getDescription() const override;
    using Layer::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    bool init() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    // The first visible, enabled item whose rectangle holds the touch seen by `camera`.
    virtual MenuItem* getItemForTouch(Touch* touch, const Camera* camera);

    bool initWithArray(const Vector<MenuItem*>& items);
    int32_t getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

protected:
    Menu() = default;

    bool _enabled = false;
    int32_t _state = WAITING;
    MenuItem* _selectedItem = nullptr;
    const Camera* _selectedWithCamera = nullptr;
};

} // namespace kiln
