#pragma once

#include "kiln/base/SAXParser.h"
#include "kiln/base/Value.h"

#include <stack>
#include <string>

namespace kiln {

// Builds a tree of Values from the SAX events of an XML property list ("dict", "key",
// "array", "string", "integer", "real", "true", "false"; anything else is ignored with
// its text). Never reports an error: a malformed document gives what was read before
// the fault. Containers that have no place in the result (a root of the other kind)
// are dropped with their content. One document per object; one thread at a time.
class DictMaker : public SAXDelegator {
public:
    enum SAXResult { SAX_RESULT_NONE = 0, SAX_RESULT_DICT = 1, SAX_RESULT_ARRAY = 2 };
    enum SAXState {
        SAX_NONE = 0,
        SAX_KEY,
        SAX_DICT,
        SAX_INT,
        SAX_REAL,
        SAX_STRING,
        SAX_ARRAY,
    };

    ValueMap dictionaryWithContentsOfFile(const std::string& fileName);
    ValueMap dictionaryWithDataOfSize(const char* fileData, int fileSize);
    ValueVector arrayWithContentsOfFile(const std::string& fileName);
    ValueVector arrayWithDataOfSize(const char* fileData, int fileSize);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, size_t len) override;

private:
    SAXState innermostState() const { return _stateStack.empty() ? SAX_DICT : _stateStack.top(); }
    // Puts a finished scalar where the innermost container wants it.
    void store(Value&& value);

    SAXResult _resultType = SAX_RESULT_NONE;
    ValueMap _rootDict;
    ValueVector _rootArray;
    std::string _curKey;
    std::string _curValue;
    SAXState _state = SAX_NONE;
    // Null while the container being filled has no place in the result.
    ValueMap* _curDict = nullptr;
    ValueVector* _curArray = nullptr;
    std::stack<ValueMap*> _dictStack;
    std::stack<ValueVector*> _arrayStack;
    std::stack<SAXState> _stateStack;
};

} // namespace kiln
