#pragma once

#include "kiln/base/SAXParser.h"
#include "kiln/base/Value.h"
#include "kiln/math/Color.h"
#include "kiln/math/Size.h"
#include "kiln/ui/RichText.h"

#include <string>
#include <tuple>
#include <vector>

namespace kiln::ui {

// Turns the SAX events of rich text markup into elements of one RichText. Formatting
// elements ("font", "b", "a", ...) open a scope on a stack that their end tag closes;
// "img" and "br" add elements; each text run becomes one text element styled by the
// whole stack. Tags come from a process-wide table that other code may extend or
// override (setTagDescription). Lives for one parse; the handlers never recurse, so
// nesting depth is bounded by the parser alone. Main thread only, like the table.
class MyXMLVisitor : public SAXDelegator {
public:
    // One entry of the formatting stack: what a formatting element set.
    struct Attributes {
        std::string face;
        std::string url;
        float fontSize = -1;
        Color3B color;
        bool hasColor = false;
        bool bold = false;
        bool italics = false;
        int line = 0; // 0 none, 1 underline, 2 strike-through
        int effect = 0; // 0 none, 1 outline, 2 shadow, 3 glow
        Color3B outlineColor = Color3B::BLACK;
        int outlineSize = -1;
        Color3B shadowColor = Color3B::BLACK;
        Size shadowOffset;
        int shadowBlurRadius = 0;
        Color3B glowColor = Color3B::BLACK;
    };

    explicit MyXMLVisitor(RichText* richText);
    ~MyXMLVisitor() override = default;

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, size_t len) override;

    static void setTagDescription(
        const std::string& tag, bool isFontElement, const RichText::TagHandler& handler);

    Color3B getColor() const;
    std::string getFace() const;
    float getFontSize() const;
    bool getBold() const;
    bool getItalics() const;
    bool getUnderline() const;
    bool getStrikethrough() const;
    std::string getURL() const;
    std::tuple<bool, Color3B, int> getOutline() const;
    std::tuple<bool, Color3B, Size, int> getShadow() const;
    std::tuple<bool, Color3B> getGlow() const;

private:
    Attributes attributesFromMap(const ValueMap& map) const;

    std::vector<Attributes> _fontElements;
    RichText::AttributeStack _tagAttrMapWithXMLElement;
    // Per open element (in document order): whether its start pushed a formatting scope.
    std::vector<bool> _openedScopes;
    RichText* _richText;
};

} // namespace kiln::ui
