// Feeds arbitrary bytes to the framework rich text as its text: the injected default
// tags, kept blanks, the framework's font, outline, gradient, image and caller-node tags
// with any attribute values, nested colours and label styles. No input may crash, hang or
// leak; elements read before an error stay listed.
#include "kiln/2d/Node.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/PoolManager.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/richtext/CVRichText.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    static const bool styled = [] {
        ostrel::CVLabelStyle style;
        style.fontAlias = "title";
        style.italics = true;
        style.textStyle.smallStroke.visible = true;
        style.textStyle.gradient.enabled = true;
        ostrel::CVLabelStyles::registerLabelStyle("title", style);
        return true;
    }();
    (void)styled;
    if (ostrel::CVRichText* richText = ostrel::CVRichText::create()) {
        // The first byte picks the defaults that are injected around the text.
        const uint8_t options = size > 0 ? data[0] : 0;
        if (options & 1)
            richText->setDefaultStyleName("title");
        if (options & 2)
            richText->setDefaultFontAlias("body");
        richText->setDefaultItalic((options & 4) != 0);
        ostrel::CVLabelTextStyle textStyle;
        textStyle.smallStroke.visible = (options & 8) != 0;
        textStyle.largeStroke.visible = (options & 16) != 0;
        textStyle.gradient.enabled = (options & 32) != 0;
        richText->setDefaultTextStyle(textStyle);
        const std::string text(reinterpret_cast<const char*>(data), size);
        richText->setText(text.empty() ? text : text.substr(1), { kiln::Node::create(), nullptr });
        for (kiln::ui::RichElement* element : richText->getElements())
            (void)element->getType();
    }
    kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
