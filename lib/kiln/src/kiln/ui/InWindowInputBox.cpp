#include "kiln/ui/InWindowInputBox.h"

#include "kiln/2d/Label.h"
#include "kiln/2d/LayerColor.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"
#include "kiln/base/EventListenerTouch.h"
#include "kiln/base/StringUtils.h"
#include "kiln/base/Touch.h"

#include <cwctype>

namespace kiln::ui {

namespace {

constexpr float PANEL_WIDTH = 300;
constexpr float PANEL_HEIGHT = 90;
constexpr float BUTTON_WIDTH = 70;
constexpr float BUTTON_HEIGHT = 24;
constexpr int PANEL_Z_ORDER = 1 << 30;
const char* const FONT = "DejaVu Sans";

size_t utf16Units(char32_t ch)
{
    return ch > 0xFFFF ? 2 : 1;
}

size_t utf16Length(const std::u32string& text)
{
    size_t units = 0;
    for (char32_t ch : text)
        units += utf16Units(ch);
    return units;
}

std::string encode(const std::u32string& text)
{
    std::string out;
    StringUtils::UTF32ToUTF8(text, out);
    return out;
}

bool hits(Node* node, Touch* touch)
{
    if (!node)
        return false;
    const Vec2 local = node->convertToNodeSpace(touch->getLocation());
    const Size& size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

} // namespace

InputBoxPlatform* InputBoxPlatform::current()
{
    InWindowInputBox* box = InWindowInputBox::instance();
    return box->isOpen() ? box : nullptr;
}

bool InputBoxPlatform::open(
    const InputBoxRequest& request, const TextChanged& textChanged, const Closed& closed)
{
    return InWindowInputBox::instance()->openWith(request, textChanged, closed);
}

InWindowInputBox* InWindowInputBox::instance()
{
    // Lives for the whole process: callbacks may close it from inside its own handlers.
    static InWindowInputBox* box = new InWindowInputBox();
    return box;
}

std::u32string InWindowInputBox::decodeLenient(const std::string& text)
{
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t ch = 0;
        if (lead < 0x80) {
            length = 1;
            ch = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            ch = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            ch = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            ch = lead & 0x07;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                ch = (ch << 6) | (next & 0x3F);
        }
        if (valid) {
            const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
            if (ch < minimum || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
                valid = false;
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(ch);
        i += length;
    }
    return out;
}

std::string InWindowInputBox::confirmCaptionFor(int returnType)
{
    switch (returnType) {
    case 1:
        return "DONE";
    case 2:
        return "SEND";
    case 3:
        return "SEARCH";
    case 4:
        return "GO";
    default:
        return "OK";
    }
}

std::string InWindowInputBox::getConfirmCaption() const
{
    return confirmCaptionFor(_request.returnType);
}

bool InWindowInputBox::openWith(
    const InputBoxRequest& request, const TextChanged& textChanged, const Closed& closed)
{
    if (_open)
        return false;
    _request = request;
    _textChanged = textChanged;
    _closed = closed;
    _text = decodeLenient(request.text);
    _open = true;
    buildPanel();

    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [](Touch*, Event*) { return true; };
    _touchListener->onTouchEnded = [this](Touch* touch, Event*) {
        if (hits(_confirmButton, touch))
            close(BUTTON_OK);
        else if (hits(_cancelButton, touch))
            close(BUTTON_CANCEL);
    };
    _touchListener->retain();
    // Ahead of links (-1) and of every scene-graph listener.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touchListener, -2);

    attachWithIME();
    return true;
}

void InWindowInputBox::buildPanel()
{
    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    auto* panel = LayerColor::create(Color4B(40, 40, 48, 235), PANEL_WIDTH, PANEL_HEIGHT);
    panel->setPosition((visible.width - PANEL_WIDTH) / 2, (visible.height - PANEL_HEIGHT) / 2);

    auto* prompt = Label::createWithSystemFont(_request.prompt, FONT, 12);
    prompt->setAnchorPoint(Vec2(0, 1));
    prompt->setPosition(8, PANEL_HEIGHT - 6);
    prompt->setDimensions(PANEL_WIDTH - BUTTON_WIDTH - 24, 0);
    panel->addChild(prompt);

    auto* field = LayerColor::create(Color4B(255, 255, 255, 255), PANEL_WIDTH - 16, 24);
    field->setPosition(8, 8);
    panel->addChild(field);
    _textLabel = Label::createWithSystemFont("", FONT, 14);
    _textLabel->setTextColor(Color4B(0, 0, 0, 255));
    _textLabel->setAnchorPoint(Vec2(0, 0.5f));
    _textLabel->setPosition(4, 12);
    field->addChild(_textLabel);

    auto makeButton = [panel](const std::string& caption, float y) {
        auto* button = LayerColor::create(Color4B(90, 90, 110, 255), BUTTON_WIDTH, BUTTON_HEIGHT);
        button->setPosition(PANEL_WIDTH - BUTTON_WIDTH - 8, y);
        auto* label = Label::createWithSystemFont(caption, FONT, 12);
        label->setPosition(BUTTON_WIDTH / 2, BUTTON_HEIGHT / 2);
        button->addChild(label);
        panel->addChild(button);
        return button;
    };
    _confirmButton = makeButton(getConfirmCaption(), PANEL_HEIGHT - 6 - BUTTON_HEIGHT);
    _cancelButton = makeButton(getCancelCaption(), PANEL_HEIGHT - 10 - 2 * BUTTON_HEIGHT);

    _panel = panel;
    _panel->retain();
    if (Scene* scene = director->getRunningScene())
        scene->addChild(_panel, PANEL_Z_ORDER);
    refreshPanel();
}

void InWindowInputBox::refreshPanel()
{
    if (_textLabel)
        _textLabel->setString(getDisplayedText());
}

std::string InWindowInputBox::getDisplayedText() const
{
    if (_request.inputFlag == 0)
        return std::string(_text.size(), '*');
    return encode(_text);
}

std::string InWindowInputBox::getText() const
{
    return encode(_text);
}

const std::string& InWindowInputBox::getContentText()
{
    _contentText = getText();
    return _contentText;
}

void InWindowInputBox::setText(const std::string& text)
{
    if (!_open)
        return;
    std::u32string next = decodeLenient(text);
    if (_request.maxLength > 0) {
        size_t units = 0;
        size_t keep = 0;
        while (
            keep < next.size() && units + utf16Units(next[keep]) <= static_cast<size_t>(_request.maxLength))
            units += utf16Units(next[keep++]);
        next.resize(keep);
    }
    _text = std::move(next);
    refreshPanel();
}

bool InWindowInputBox::accept(char32_t& ch) const
{
    if (ch < 0x20 || ch == 0x7F)
        return false;
    if (_request.inputMode == 2 && !(ch >= U'0' && ch <= U'9'))
        return false;
    if (_request.inputFlag == 4 && ch <= 0xFFFF)
        ch = static_cast<char32_t>(std::towupper(static_cast<wint_t>(ch)));
    if (_request.maxLength > 0
        && utf16Length(_text) + utf16Units(ch) > static_cast<size_t>(_request.maxLength))
        return false;
    return true;
}

void InWindowInputBox::insertText(const char* text, size_t length)
{
    if (!_open || !text)
        return;
    bool grew = false;
    for (char32_t ch : decodeLenient(std::string(text, length))) {
        if (ch == U'\n' || ch == U'\r') {
            if (grew)
                changed();
            close(BUTTON_OK); // `this` stays valid, but the request is over
            return;
        }
        if (accept(ch)) {
            _text.push_back(ch);
            grew = true;
        }
    }
    if (grew)
        changed();
}

void InWindowInputBox::deleteBackward()
{
    if (!_open || _text.empty())
        return;
    _text.pop_back();
    changed();
}

void InWindowInputBox::controlKey(int keyCode)
{
    if (_open && keyCode == static_cast<int>(EventKeyboard::KeyCode::KEY_ESCAPE))
        close(BUTTON_CANCEL);
}

void InWindowInputBox::changed()
{
    refreshPanel();
    if (_textChanged) {
        // A copy: the callback may set the text or close the box.
        const TextChanged callback = _textChanged;
        callback(getText());
    }
}

void InWindowInputBox::shut()
{
    _open = false;
    detachWithIME();
    if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    if (_panel) {
        _panel->removeFromParent();
        _panel->release();
        _panel = nullptr;
    }
    _textLabel = nullptr;
    _confirmButton = nullptr;
    _cancelButton = nullptr;
    _textChanged = nullptr;
}

void InWindowInputBox::close(int buttonId)
{
    if (!_open)
        return;
    const Closed closed = std::move(_closed);
    _closed = nullptr;
    shut();
    if (closed)
        closed(buttonId);
}

void InWindowInputBox::dismiss()
{
    if (!_open)
        return;
    _closed = nullptr;
    shut();
}

} // namespace kiln::ui
