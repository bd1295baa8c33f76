#include "ostrel/button/CVButton.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/label/CVLabel.h"

#include "kiln/ui/Scale9Sprite.h"

#include <algorithm>

namespace ostrel {

namespace {

using kiln::extension::Control;

constexpr Control::State kStates[] = {
    Control::State::NORMAL,
    Control::State::HIGH_LIGHTED,
    Control::State::DISABLED,
    Control::State::SELECTED,
};

} // namespace

CVButton* CVButton::create()
{
    return kiln::createAutoreleased(new CVButton(), [](CVButton* button) { return button->init(); });
}

CVButton* CVButton::create(const std::string& styleName)
{
    CVButton* button = create();
    if (button) {
        button->setStyle(styleName);
    }
    return button;
}

CVButton* CVButton::create(const CVButtonStyle& style)
{
    CVButton* button = create();
    if (button) {
        button->setStyle(style);
    }
    return button;
}

bool CVButton::init()
{
    return initWithLabelAndBackgroundSprite(nullptr, kiln::ui::Scale9Sprite::create(), true);
}

bool CVButton::initWithLabelAndBackgroundSprite(
    kiln::Node* label, kiln::ui::Scale9Sprite* backgroundSprite, bool adjustBackGroundSize)
{
    if (!label) {
        label = CVLabel::create("", kiln::Color4B::WHITE, 12, "default");
    }
    if (!ControlButton::initWithLabelAndBackgroundSprite(label, backgroundSprite, adjustBackGroundSize)) {
        return false;
    }
    const CVButtonStyle& defaults = CVButtonStyles::defaultStyle();
    setMetrics(defaults.metrics);
    setStateStyles(defaults.stateStyles);
    return true;
}

// ---- styles ----

void CVButton::setStyle(const std::string& styleName)
{
    setStyle(CVButtonStyles::getButtonStyle(styleName));
}

void CVButton::setStyle(const CVButtonStyle& style)
{
    setStateStyles(style.stateStyles);
    setMetrics(style.metrics);
    if (!style.titleLabelStyle.empty()) {
        if (CVLabel* title = getTitleCVLabel()) {
            title->setStyle(style.titleLabelStyle);
        }
    }
}

void CVButton::setMetrics(const CVButtonMetrics& metrics)
{
    setTouchBeganMargin(metrics.touchBeganMargin);
    setTouchMoveMargin(metrics.touchMoveMargin);
    setTouchExtensions(metrics.touchExtensionLeft, metrics.touchExtensionRight, metrics.touchExtensionTop,
        metrics.touchExtensionBottom);
    setMargins(metrics.marginH, metrics.marginV);
    setScaleRatio(metrics.scaleRatio);
    setZoomOnTouchDown(metrics.zoomOnTouchDown);
    for (State state : kStates) {
        if (kiln::ui::Scale9Sprite* background = getBackgroundSpriteForState(state)) {
            background->setInsets(metrics.backgroundInsetLeft, metrics.backgroundInsetRight,
                metrics.backgroundInsetTop, metrics.backgroundInsetBottom);
        }
    }
    _metrics = metrics;
}

void CVButton::setStateStyles(const CVButtonStateStyles& styles)
{
    for (State state : kStates) {
        auto it = styles.find(state);
        const CVButtonStateStyle style = it != styles.end() ? it->second : CVButtonStateStyle();
        if (!style.backgroundFile.empty()) {
            setBackgroundForState(style.backgroundFile, state);
        } else if (!style.backgroundPlist.empty() && !style.backgroundFrame.empty()) {
            setBackgroundForState(style.backgroundPlist, style.backgroundFrame, state);
        }
        // Straight into the table: the layout runs once, below.
        _titleColorDispatchTable[static_cast<int>(state)] = style.titleColour;
    }
    _stateStyles = styles;
    needsLayout();
}

void CVButton::setBackgroundForState(const std::string& file, State state)
{
    // A file that cannot be read leaves the state's background as it is.
    if (kiln::ui::Scale9Sprite* sprite = kiln::ui::Scale9Sprite::create(kiln::Rect::ZERO, file)) {
        setBackgroundSpriteForState(sprite, state);
    }
}

void CVButton::setBackgroundForState(const std::string& plist, const std::string& frame, State state)
{
    if (kiln::ui::Scale9Sprite* sprite = kiln::ui::Scale9Sprite::createFromPlist(plist, frame)) {
        setBackgroundSpriteForState(sprite, state);
    }
}

// ---- title ----

void CVButton::setTitleForAllStates(const std::string& title)
{
    for (State state : kStates) {
        setTitleForState(title, state);
    }
}

void CVButton::setTitleMaxWidth(float width)
{
    _titleMaxWidth = width;
    layoutTitle();
}

void CVButton::setTitleWraps(bool wraps)
{
    _metrics = _metrics.withDefaultTouchMoveMargin();
    _metrics.titleWraps = wraps;
    layoutTitle();
}

CVLabel* CVButton::getTitleCVLabel() const
{
    return dynamic_cast<CVLabel*>(getTitleLabel());
}

// ---- touch and sound ----

void CVButton::setClickSoundName(const std::string& name)
{
    _clickSoundName = name;
    const auto handler = static_cast<Handler>(&CVButton::playClickSound);
    removeTargetWithActionForControlEvents(this, handler, EventType::TOUCH_UP_INSIDE);
    addTargetWithActionForControlEvents(this, handler, EventType::TOUCH_UP_INSIDE, "");
}

void CVButton::playClickSound(kiln::Ref*, int, const std::string&)
{
    if (!_clickSoundName.empty())
        hooks::playSoundHook.tryCall(_clickSoundName);
}

bool CVButton::onTouchBegan(kiln::Touch* touch, kiln::Event* event)
{
    if (!_touchEnabled || !isEnabled() || !getParent()) {
        return false;
    }
    return ControlButton::onTouchBegan(touch, event);
}

void CVButton::setHighlighted(bool highlighted)
{
    if (!isEnabled()) {
        return;
    }
    ControlButton::setHighlighted(highlighted);
}

void CVButton::needsLayout()
{
    ControlButton::needsLayout();
    updateStateAppearance();
}

void CVButton::setTitleTTFForState(const std::string&, State) { }

std::string CVButton::getTitleTTFForState(State)
{
    return {};
}

void CVButton::setTitleTTFSizeForState(float size, State state)
{
    if (auto* label = dynamic_cast<CVLabel*>(getTitleLabelForState(state))) {
        label->setFontSize(size);
    }
}

float CVButton::getTitleTTFSizeForState(State)
{
    return 0;
}

// ---- layout ----

void CVButton::updateStateAppearance()
{
    layoutTitle();
    const State state = getState();
    if (kiln::ui::Scale9Sprite* background = getBackgroundSpriteForState(state)) {
        auto it = _stateStyles.find(state);
        background->setColor(it != _stateStyles.end() ? it->second.backgroundColour : kiln::Color3B::WHITE);
    }
}

void CVButton::layoutTitle()
{
    auto* label = dynamic_cast<kiln::Label*>(getTitleLabel());
    if (!label) {
        return;
    }
    const kiln::Size& preferred = getPreferredSize();
    const float width = _titleMaxWidth > 0 ? _titleMaxWidth : preferred.width;
    const float boxWidth = std::max(0.0f, width - 2.0f * static_cast<float>(_marginH));
    const float boxHeight = std::max(0.0f, preferred.height - 2.0f * static_cast<float>(_marginV));
    label->setAlignment(kiln::HorizontalTextAlign::CENTER, kiln::VerticalTextAlign::CENTER);
    label->setOverflow(kiln::OverflowMode::SHRINK);
    label->enableWrap(_metrics.titleWraps);
    label->setDimensions(boxWidth, boxHeight);
}

} // namespace ostrel
