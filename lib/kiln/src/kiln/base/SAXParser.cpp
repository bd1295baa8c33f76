#include "kiln/base/SAXParser.h"

#include "kiln/base/Data.h"
#include "kiln/platform/FileUtils.h"

#include <rapidxml/rapidxml.hpp>

#include <vector>

namespace kiln {

namespace {

// Visits a parsed tinyxml2 document in document order without recursion.
void walk(const tinyxml2::XMLDocument& doc, tinyxml2::XMLVisitor& visitor)
{
    const tinyxml2::XMLNode* node = doc.FirstChild();
    while (node) {
        if (const tinyxml2::XMLElement* element = node->ToElement()) {
            visitor.VisitEnter(*element, element->FirstAttribute());
            if (element->FirstChild()) {
                node = element->FirstChild();
                continue;
            }
            visitor.VisitExit(*element);
        } else if (const tinyxml2::XMLText* text = node->ToText()) {
            visitor.Visit(*text);
        }
        // Move on in document order, closing every element that is left behind.
        while (node != &doc && !node->NextSibling()) {
            node = node->Parent();
            if (const tinyxml2::XMLElement* element = node->ToElement())
                visitor.VisitExit(*element);
        }
        node = node == &doc ? nullptr : node->NextSibling();
    }
}

// The same walk over a rapidxml tree: start, text and end events in document order.
void walk(rapidxml::xml_node<char>* root, SAXParser* parser)
{
    std::vector<const char*> attributes;
    attributes.reserve(64);
    rapidxml::xml_node<char>* node = root->first_node();
    while (node) {
        if (node->type() == rapidxml::node_element) {
            attributes.clear();
            for (auto* a = node->first_attribute(); a; a = a->next_attribute()) {
                attributes.push_back(a->name());
                attributes.push_back(a->value());
            }
            attributes.push_back(nullptr);
            SAXParser::startElement(parser, node->name(), attributes.data());
            if (node->first_node()) {
                node = node->first_node();
                continue;
            }
            SAXParser::endElement(parser, node->name());
        } else if (node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata) {
            SAXParser::textHandler(parser, node->value(), node->value_size());
        }
        while (node != root && !node->next_sibling()) {
            node = node->parent();
            if (node != root && node->type() == rapidxml::node_element)
                SAXParser::endElement(parser, node->name());
        }
        node = node == root ? nullptr : node->next_sibling();
    }
}

} // namespace

bool XmlSaxHander::VisitEnter(
    const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute)
{
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
        attributes.push_back(a->Name());
        attributes.push_back(a->Value());
    }
    attributes.push_back(nullptr);
    SAXParser::startElement(_parser, element.Value(), attributes.data());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    SAXParser::endElement(_parser, element.Value());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    const char* value = text.Value();
    SAXParser::textHandler(_parser, value, value ? std::char_traits<char>::length(value) : 0);
    return true;
}

bool SAXParser::parse(const std::string& filename)
{
    const Data data = FileUtils::getInstance()->getDataFromFile(filename);
    if (data.isNull())
        return false;
    return parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool SAXParser::parse(const char* xmlData, size_t dataLength)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    // The parse result is not consulted: what was read before an error is still used.
    doc.Parse(xmlData, dataLength);
    XmlSaxHander handler(this);
    walk(doc, handler);
    return true;
}

bool SAXParser::parseIntrusive(char* xmlData, size_t dataLength)
{
    if (!xmlData || dataLength == 0)
        return false;
    try {
        rapidxml::xml_document<char> doc;
        doc.parse<rapidxml::parse_default>(xmlData);
        walk(&doc, this);
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    return true;
}

void SAXParser::startElement(void* ctx, const char* name, const char** atts)
{
    static_cast<SAXParser*>(ctx)->_delegator->startElement(ctx, name, atts);
}

void SAXParser::endElement(void* ctx, const char* name)
{
    static_cast<SAXParser*>(ctx)->_delegator->endElement(ctx, name);
}

void SAXParser::textHandler(void* ctx, const char* s, size_t len)
{
    static_cast<SAXParser*>(ctx)->_delegator->textHandler(ctx, s, len);
}

} // namespace kiln
