#pragma once

#include <cstddef>
#include <string>

#include <tinyxml2.h>

namespace kiln {

// Receives the events of a SAX walk. The attribute list holds name, value, name, value,
// ... and ends with a null pointer; text is not zero-terminated.
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    virtual void textHandler(void* ctx, const char* s, size_t len) = 0;
};

// Turns an XML document into start, end and text events for a delegator. Whole
// documents are parsed by tinyxml2 (which stops at 100 levels of nesting); the walk
// over the parsed tree keeps its own stack, so no input can exhaust the thread's stack
// through it. One parse at a time per object.
class SAXParser {
public:
    SAXParser() = default;

    void setDelegator(SAXDelegator* delegator) { _delegator = delegator; }

    // Reads the file through the file utilities (read hook and search paths apply).
    bool parse(const std::string& filename);
    // Parses the bytes; whatever tinyxml2 parsed before an error is still walked.
    bool parse(const char* xmlData, size_t dataLength);
    // Parses a writable, zero-terminated buffer in place with rapidxml (the buffer is
    // modified); false on a parse error. Used for rich text.
    bool parseIntrusive(char* xmlData, size_t dataLength);

    static void startElement(void* ctx, const char* name, const char** atts);
    static void endElement(void* ctx, const char* name);
    static void textHandler(void* ctx, const char* s, size_t len);

private:
    SAXDelegator* _delegator = nullptr;
};

// Hands tinyxml2 elements and text nodes to a SAXParser's delegator; declarations,
// comments and DOCTYPE nodes are passed over.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser)
        : _parser(parser)
    {
    }

    bool VisitEnter(
        const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;

private:
    SAXParser* _parser;
};

} // namespace kiln
