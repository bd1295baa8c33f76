#pragma once

#include "kiln/2d/Node.h"

#include <functional>
#include <string>

namespace kiln {

// An entry of a `Menu`: enabled and selected state and an activation callback that gets
// the item and the item's callback string. `MenuItemSprite` shows one of three image
// nodes (normal, selected, disabled; children of the item, anchored at the bottom left)
// for its state; `MenuItemImage` makes those images from files. Main thread only.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*, const std::string&)>;

    static MenuItem* create();
    static MenuItem* create(const Callback& callback);

    ~MenuItem() override;

    std::string getDescription() const override;

    // Calls the callback when the item is enabled and has one.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }

    bool initWithCallback(const Callback& callback);
    void setCallback(const Callback& callback) { _callback = callback; }
    const std::string& getCallbackString() const { return _callbackString; }
    void setCallbackString(const std::string& text) { _callbackString = text; }

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = false;
    Callback _callback;
    std::string _callbackString;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr,
        const Callback& callback = nullptr);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    virtual void updateImagesVisibility();

    bool initWithNormalSprite(
        Node* normalSprite, Node* selectedSprite, Node* disabledSprite, const Callback& callback);

    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

protected:
    MenuItemSprite() = default;

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;

private:
    void replaceImage(Node*& slot, Node* image);
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    // Images from files; an empty name gives no image of that state.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
        const std::string& disabledImage = std::string(), const Callback& callback = nullptr);

    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
        const std::string& disabledImage, const Callback& callback);

protected:
    MenuItemImage() = default;
};

} // namespace kiln
