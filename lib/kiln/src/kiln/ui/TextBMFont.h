#pragma once

#include "kiln/ui/Widget.h"

#include <string>

namespace kiln {

class Label;

namespace ui {

// A widget around one label showing text in a bitmap font. Main thread only.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    bool init() override;
    std::string getDescription() const override { return "TextBMFont"; }

    // An empty name keeps the current font.
    void setFntFile(const std::string& fileName);
    const std::string& getFntFile() const { return _fntFileName; }
    void setString(const std::string& text);
    const std::string& getString() const { return _stringValue; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Label* getLabelRenderer() const { return _labelBMFontRenderer; }

protected:
    TextBMFont() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return TextBMFont::create(); }
    void copySpecialProperties(Widget* model) override;

    Label* _labelBMFontRenderer = nullptr;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererAdaptDirty = true;
};

// Scales a label to the widget's content size (unless the widget follows the label's size)
// and centres it; shared by the bitmap-font and atlas texts.
void fitLabelToWidget(Label* label, const Size& contentSize, bool ignoreSize);

} // namespace ui
} // namespace kiln
