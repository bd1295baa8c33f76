#pragma once

#include "kiln/2d/AtlasNode.h"
#include "kiln/2d/LabelProtocol.h"

#include <string>

namespace kiln {

// Draws a byte string directly from a character-map image: one quad per byte, cut from a
// grid of equal cells whose first cell holds `_mapStartChar`. Bytes that fall outside the
// grid draw nothing. The content size is (length x item width, item height).
// Main thread only.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    static LabelAtlas* create();
    // Null when the image cannot be loaded.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
        int itemHeight, int startCharMap);
    static LabelAtlas* create(
        const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // Null when the description cannot be read.
    static LabelAtlas* create(const std::string& text, const std::string& plistFile);

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
        int itemHeight, int startCharMap);
    bool initWithString(
        const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // A description property list: "textureFilename", "itemWidth", "itemHeight", "firstChar".
    bool initWithString(const std::string& text, const std::string& plistFile);

    void setString(const std::string& label) override;
    const std::string& getString() const override { return _string; }
    void updateAtlasValues() override;
    // "<LabelAtlas | Tag = %d, Label = '%s'>"
    std::string getDescription() const override;

protected:
    LabelAtlas() = default;

    void updateColor() override;

    std::string _string;
    unsigned char _mapStartChar = 0;
};

} // namespace kiln
