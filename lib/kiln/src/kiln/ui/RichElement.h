#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Color.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"

#include <cstdint>
#include <string>

namespace kiln {

class Node;

namespace ui {

// One entry of a rich text's element list: a run of styled text, an image, a custom
// node or a forced line break. Main thread only.
class RichElement : public Ref {
public:
    enum class Type { TEXT = 0, IMAGE = 1, CUSTOM = 2, NEWLINE = 3 };

    ~RichElement() override = default;

    bool init(int tag, const Color3B& color, uint8_t opacity);
    bool equalType(Type type) const { return _type == type; }

    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }
    void setColor(const Color3B& color) { _color = color; }

protected:
    explicit RichElement(Type type)
        : _type(type)
    {
    }

    Type _type;
    int _tag = 0;
    Color3B _color = Color3B::WHITE;
    uint8_t _opacity = 255;
};

// A run of text in one style. The flags select the effects of the text renderer.
class RichElementText : public RichElement {
public:
    enum Flags : uint32_t {
        ITALICS_FLAG = 1 << 0,
        BOLD_FLAG = 1 << 1,
        UNDERLINE_FLAG = 1 << 2,
        STRIKETHROUGH_FLAG = 1 << 3,
        URL_FLAG = 1 << 4,
        OUTLINE_FLAG = 1 << 5,
        SHADOW_FLAG = 1 << 6,
        GLOW_FLAG = 1 << 7,
    };

    RichElementText()
        : RichElement(Type::TEXT)
    {
    }

    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
        const std::string& fontName, float fontSize, uint32_t flags, const std::string& url,
        const Color3B& outlineColor = Color3B::WHITE, int outlineSize = -1,
        const Color3B& shadowColor = Color3B::BLACK, const Size& shadowOffset = Size(2.0f, -2.0f),
        int shadowBlurRadius = 0, const Color3B& glowColor = Color3B::WHITE);

    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
        const std::string& fontName, float fontSize, uint32_t flags, const std::string& url,
        const Color3B& outlineColor, int outlineSize, const Color3B& shadowColor, const Size& shadowOffset,
        int shadowBlurRadius, const Color3B& glowColor);

    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
    uint32_t _flags = 0;
    std::string _url;
    Color3B _outlineColor;
    int _outlineSize = -1;
    Color3B _shadowColor;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    Color3B _glowColor;
};

// A picture from a file. Width and height -1 mean the picture's own size.
class RichElementImage : public RichElement {
public:
    RichElementImage()
        : RichElement(Type::IMAGE)
    {
    }

    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity,
        const std::string& filePath, const std::string& url = std::string());

    bool init(
        int tag, const Color3B& color, uint8_t opacity, const std::string& filePath, const std::string& url);

    void setWidth(int width) { _width = width; }
    void setHeight(int height) { _height = height; }
    void setUrl(const std::string& url) { _url = url; }

    std::string _filePath;
    Rect _textureRect;
    int _textureType = 0;
    int _width = -1;
    int _height = -1;
    std::string _url;
};

// A node placed as it is; retained while the element lives.
class RichElementCustomNode : public RichElement {
public:
    RichElementCustomNode()
        : RichElement(Type::CUSTOM)
    {
    }
    ~RichElementCustomNode() override;

    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    bool init(int tag, const Color3B& color, uint8_t opacity, Node* customNode);

    Node* _customNode = nullptr;
};

// Ends the current line.
class RichElementNewLine : public RichElement {
public:
    RichElementNewLine()
        : RichElement(Type::NEWLINE)
    {
    }

    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);
};

} // namespace ui
} // namespace kiln
