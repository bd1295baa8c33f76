#pragma once

#include "kiln/ui/Widget.h"

#include <string>

namespace kiln {

class Label;

namespace ui {

// A widget around one label showing text from a character-map image: fixed-size cells in
// character-code order, the first cell holding startCharMap's first character.
// Main thread only.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
        int itemHeight, const std::string& startCharMap);

    bool init() override;
    std::string getDescription() const override { return "TextAtlas"; }

    // Refused (logged, nothing changed, false) when a cell is empty, larger than the image,
    // or the image cannot be loaded.
    bool setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
        int itemHeight, const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    Label* getLabelRenderer() const { return _labelAtlasRenderer; }

protected:
    TextAtlas() = default;

    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return TextAtlas::create(); }
    void copySpecialProperties(Widget* model) override;

    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererAdaptDirty = true;
};

} // namespace ui
} // namespace kiln
