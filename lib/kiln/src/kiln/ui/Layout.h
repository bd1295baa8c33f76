#pragma once

#include "kiln/math/Color.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/ui/LayoutManager.h"
#include "kiln/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace kiln {

class DrawNode;
class LayerColor;
class LayerGradient;
class StencilStateManager;

namespace ui {

class Scale9Sprite;

// The container widget: a background (solid colour, gradient or image, optionally
// nine-sliced), clipping of its children to its rectangle by stencil or scissor box, placement
// of its widget children by a layout type, and the search for the next widget to focus
// inside it. Placement is deferred to the next visit and skipped when nothing changed; the
// clipping rectangle is cached until marked dirty. Main thread only.
class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();
    ~Layout() override;

    bool init() override;
    std::string getDescription() const override { return "Layout"; }

    // ---- background ----
    // An empty name is ignored.
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return _cColor; }
    const Color3B& getBackGroundStartColor() const { return _gStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gEndColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _cOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    Scale9Sprite* getBackGroundImage() const { return _backGroundImage; }
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    LayerColor* getColorRenderer() const { return _colorRender; }
    LayerGradient* getGradientRenderer() const { return _gradientRender; }

    // ---- clipping ----
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }
    DrawNode* getClippingStencil() const { return _clippingStencil; }
    // The world rectangle children are clipped to, cut to every enclosing clipping layout.
    const Rect& getClippingRect();

    // ---- placement ----
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    virtual void forceDoLayout();
    virtual void requestDoLayout() { _doLayoutDirty = true; }
    void doLayout() override;
    LayoutManager* createLayoutManager() override;
    Size getLayoutContentSize() const override { return getContentSize(); }
    const Vector<Node*>& getLayoutElements() const override { return getChildren(); }

    // ---- focus ----
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    // Chooses the index of the child that receives focus passed into this layout. Set to the
    // nearest or the farthest search each time focus is passed in.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;
    // Size used for this layout's centre in focus searches: its widgets' sizes (plus half
    // their margins) and nested layouts' accumulated sizes, summed; a line layout keeps the
    // average across the line.
    Size getLayoutAccumulatedSize() const;

    // ---- children ----
    void addChild(Node* child) override;
    void addChild(Node* child, float localZOrder) override;
    void addChild(Node* child, float localZOrder, int tag) override;
    void addChild(Node* child, float localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;

protected:
    Layout();

    void onSizeChanged() override;
    Widget* createCloneInstance() override { return Layout::create(); }
    void copySpecialProperties(Widget* model) override;

    void supplyLayoutParameter(Widget* widget);
    void addBackGroundImage();
    void fitBackGroundImage();
    void drawStencilRect();
    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    Layout* findClippingParent() const;

    int findNearestChildWidgetIndex(FocusDirection direction, Widget* base);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* base);
    int findChildWidgetIndex(Widget* base, bool nearest);
    void findProperSearchingFunctor(FocusDirection direction, Widget* base);
    Widget* findFirstNonLayoutWidget() const;
    Widget* nextFocusableChild(FocusDirection direction, Widget* current, bool forward);
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    bool isLastInDirection(Widget* current, bool forward, bool horizontal) const;

    bool _backGroundScale9Enabled = false;
    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;
    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _cColor = Color3B::WHITE;
    Color3B _gStartColor = Color3B::WHITE;
    Color3B _gEndColor = Color3B::WHITE;
    Vec2 _alongVector { 0.0f, -1.0f };
    uint8_t _cOpacity = 255;
    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    DrawNode* _clippingStencil = nullptr;
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    bool _clippingRectDirty = true;
    std::unique_ptr<StencilStateManager> _stencilStateManager;
    GroupCommand _groupCommand;
    CustomCommand _beforeVisitCmdStencil;
    CustomCommand _afterDrawStencilCmd;
    CustomCommand _afterVisitCmdStencil;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;
    bool _doLayoutDirty = true;
    bool _isInterceptTouch = false;
    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;
};

} // namespace ui
} // namespace kiln
