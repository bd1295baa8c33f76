#include "ostrel/richtext/CVRichTextLoader.h"

#include "ostrel/richtext/CVRichText.h"

namespace ostrel {

CVRichTextLoader* CVRichTextLoader::loader()
{
    auto* loader = new CVRichTextLoader();
    loader->autorelease();
    return loader;
}

CVRichTextLoader::CVRichTextLoader()
    : CVLabelLoaderFromDeprecatedCVLabel(0, 1.0f)
{
}

kiln::Node* CVRichTextLoader::createNode(kiln::Node* /*parent*/, kiln::kilnbuilder::KLBReader* /*reader*/)
{
    return CVRichText::create();
}

void CVRichTextLoader::parseProperties(
    kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader)
{
    CVLabelLoaderFromDeprecatedCVLabel::parseProperties(node, parent, reader);
    if (auto* richText = dynamic_cast<CVRichText*>(node))
        applyToRichText(richText);
}

void CVRichTextLoader::applyToRichText(CVRichText* richText) const
{
    richText->setFontSize(_state.fontSize);
    richText->ignoreContentAdaptWithSize(_state.width <= 0);
    richText->setFixedSize(_state.width, _state.height);
    richText->setContentSize(kiln::Size(_state.width, 0));

    if (!_state.labelType.empty()) {
        richText->setDefaultStyleName(_state.labelType);
    } else {
        // The strokes as the node gives them; a shadow draws them below the text.
        CVLabelTextStyle textStyle;
        textStyle.smallStroke = _state.smallStroke;
        textStyle.largeStroke = _state.largeStroke;
        if (_state.shadowActive) {
            textStyle.smallStroke.offsetX = textStyle.largeStroke.offsetX = 0;
            textStyle.smallStroke.offsetY = textStyle.largeStroke.offsetY = -_state.shadowOffset;
        }
        textStyle.gradient = _state.gradient;
        richText->setDefaultFontAlias(_state.fontAlias);
        richText->setDefaultTextStyle(textStyle);
    }

    richText->setOpacity(_state.opacity);
    richText->setHorizontalAlignment(_state.horizontalAlignment);
    richText->setLineSpacing(_state.lineSpacingPercent);
    if (_state.adjustSizeToFit)
        richText->setShrinkWidth(_state.width);
    richText->setText(resolvedText(), {});
}

} // namespace ostrel
