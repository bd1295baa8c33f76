#pragma once

#include "kiln/ui/ScrollView.h"

namespace kiln::ui {

enum class ListViewEventType { ONSELECTEDITEM_START = 0, ONSELECTEDITEM_END = 1 };
using SEL_ListViewEvent = void (Ref::*)(Ref*, ListViewEventType);

// A scroll view whose children are items in one line (vertical or horizontal), in order,
// each with a line parameter carrying the list's gravity and spacing. It sizes its
// container to the items, reports which item was touched, scrolls an item to a place in
// the view and can snap the item nearest a reference point into place after each drag
// (magnetic scrolling). Main thread only.
class ListView : public ScrollView {
public:
    enum class Gravity {
        LEFT = 0,
        RIGHT = 1,
        CENTER_HORIZONTAL = 2,
        TOP = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5
    };
    enum class MagneticType { NONE = 0, CENTER = 1, BOTH_END = 2, LEFT = 3, RIGHT = 4, TOP = 5, BOTTOM = 6 };
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1 };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();

    bool init() override;
    std::string getDescription() const override { return "ListView"; }

    // ---- items ----
    void pushBackCustomItem(Widget* item);
    // Null when out of range.
    Widget* getItem(ssize_t index) const;
    const Vector<Widget*>& getItems() const { return _items; }
    // -1 when the item is not in the list.
    ssize_t getIndex(Widget* item) const;
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void setGravity(Gravity gravity);
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setMagneticType(MagneticType type);
    MagneticType getMagneticType() const { return _magneticType; }

    // Scrolls the item's anchor point to the ratio point of the view (nothing when the index
    // is out of range).
    void scrollToItem(ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(
        ssize_t index, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float timeInSec);
    Widget* getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const;
    Widget* getClosestItemToPositionInCurrentView(
        const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const;
    Widget* getCenterItemInCurrentView() const;

    void addEventListenerListView(Ref* target, SEL_ListViewEvent selector);
    void addEventListener(const ccListViewCallback& callback) { _listViewEventCallback = callback; }
    using ScrollView::addEventListener;

    // ---- overrides ----
    void addChild(Node* child) override;
    void addChild(Node* child, float localZOrder) override;
    void addChild(Node* child, float localZOrder, int tag) override;
    void addChild(Node* child, float localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void setDirection(Direction direction) override;
    void requestDoLayout() override { _innerContainerDoLayoutDirty = true; }
    void doLayout() override;
    void jumpToBottom() override;
    void jumpToTop() override;
    void jumpToLeft() override;
    void jumpToRight() override;
    void jumpToTopLeft() override;
    void jumpToTopRight() override;
    void jumpToBottomLeft() override;
    void jumpToBottomRight() override;
    void jumpToPercentVertical(float percent) override;
    void jumpToPercentHorizontal(float percent) override;
    void jumpToPercentBothDirection(const Vec2& percent) override;
    Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

protected:
    ListView() = default;

    void onSizeChanged() override;
    void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity) override;
    void handleReleaseLogic(Touch* touch) override;
    Widget* createCloneInstance() override { return ListView::create(); }
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    virtual void onItemListChanged() { _outOfBoundaryAmountDirty = true; }
    virtual void remedyLayoutParameter(Widget* item);
    void addedItem(Node* child);
    void updateInnerContainerSize();
    void startMagneticScroll();
    Vec2 calculateItemDestination(
        const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const;
    void selectedItemEvent(TouchEventType event);

    Vector<Widget*> _items;
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    bool _magneticAllowedOutOfBoundary = true;
    float _itemsMargin = 0.0f;
    float _scrollTime = 1.0f;
    ssize_t _curSelectedIndex = -1;
    bool _innerContainerDoLayoutDirty = true;
    Ref* _listViewEventListener = nullptr;
    SEL_ListViewEvent _listViewEventSelector = nullptr;
    ccListViewCallback _listViewEventCallback;
};

} // namespace kiln::ui
