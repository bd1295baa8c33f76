#include "kiln/base/DictMaker.h"

#include "kiln/base/Utils.h"

#include <cstring>
#include <utility>

namespace kiln {

ValueMap DictMaker::dictionaryWithContentsOfFile(const std::string& fileName)
{
    _resultType = SAX_RESULT_DICT;
    SAXParser parser;
    parser.setDelegator(this);
    parser.parse(fileName);
    return std::move(_rootDict);
}

ValueMap DictMaker::dictionaryWithDataOfSize(const char* fileData, int fileSize)
{
    _resultType = SAX_RESULT_DICT;
    if (!fileData || fileSize <= 0)
        return std::move(_rootDict);
    SAXParser parser;
    parser.setDelegator(this);
    parser.parse(fileData, static_cast<size_t>(fileSize));
    return std::move(_rootDict);
}

ValueVector DictMaker::arrayWithContentsOfFile(const std::string& fileName)
{
    _resultType = SAX_RESULT_ARRAY;
    SAXParser parser;
    parser.setDelegator(this);
    parser.parse(fileName);
    return std::move(_rootArray);
}

ValueVector DictMaker::arrayWithDataOfSize(const char* fileData, int fileSize)
{
    _resultType = SAX_RESULT_ARRAY;
    if (!fileData || fileSize <= 0)
        return std::move(_rootArray);
    SAXParser parser;
    parser.setDelegator(this);
    parser.parse(fileData, static_cast<size_t>(fileSize));
    return std::move(_rootArray);
}

void DictMaker::startElement(void*, const char* name, const char**)
{
    if (std::strcmp(name, "dict") == 0) {
        _state = SAX_DICT;
        const SAXState outer = innermostState();
        if (_stateStack.empty()) {
            // At the top level only a dictionary root has a place, and only while it is
            // still empty: a second top-level dictionary is not merged into the first.
            _curDict = _resultType == SAX_RESULT_DICT && _rootDict.empty() ? &_rootDict : nullptr;
        } else if (outer == SAX_ARRAY) {
            if (_curArray) {
                _curArray->emplace_back(ValueMap());
                _curDict = &_curArray->back().asValueMap();
            } else {
                _curDict = nullptr;
            }
        } else {
            ValueMap* parent = _dictStack.top();
            if (parent) {
                Value& slot = (*parent)[_curKey];
                slot = ValueMap();
                _curDict = &slot.asValueMap();
            } else {
                _curDict = nullptr;
            }
        }
        _stateStack.push(SAX_DICT);
        _dictStack.push(_curDict);
    } else if (std::strcmp(name, "key") == 0) {
        _state = SAX_KEY;
    } else if (std::strcmp(name, "integer") == 0) {
        _state = SAX_INT;
    } else if (std::strcmp(name, "real") == 0) {
        _state = SAX_REAL;
    } else if (std::strcmp(name, "string") == 0) {
        _state = SAX_STRING;
    } else if (std::strcmp(name, "array") == 0) {
        _state = SAX_ARRAY;
        const SAXState outer = innermostState();
        if (_stateStack.empty()) {
            _curArray = _resultType == SAX_RESULT_ARRAY && _rootArray.empty() ? &_rootArray : nullptr;
        } else if (outer == SAX_DICT) {
            if (_curDict) {
                Value& slot = (*_curDict)[_curKey];
                slot = ValueVector();
                _curArray = &slot.asValueVector();
            } else {
                _curArray = nullptr;
            }
        } else {
            ValueVector* parent = _arrayStack.top();
            if (parent) {
                parent->emplace_back(ValueVector());
                _curArray = &parent->back().asValueVector();
            } else {
                _curArray = nullptr;
            }
        }
        _stateStack.push(SAX_ARRAY);
        _arrayStack.push(_curArray);
    } else {
        _state = SAX_NONE;
    }
}

void DictMaker::store(Value&& value)
{
    if (innermostState() == SAX_ARRAY) {
        if (_curArray)
            _curArray->push_back(std::move(value));
    } else if (_curDict) {
        (*_curDict)[_curKey] = std::move(value);
    }
}

void DictMaker::endElement(void*, const char* name)
{
    if (std::strcmp(name, "dict") == 0) {
        if (!_stateStack.empty() && _stateStack.top() == SAX_DICT) {
            _stateStack.pop();
            _dictStack.pop();
            if (!_dictStack.empty())
                _curDict = _dictStack.top();
        }
    } else if (std::strcmp(name, "array") == 0) {
        if (!_stateStack.empty() && _stateStack.top() == SAX_ARRAY) {
            _stateStack.pop();
            _arrayStack.pop();
            if (!_arrayStack.empty())
                _curArray = _arrayStack.top();
        }
    } else if (std::strcmp(name, "true") == 0) {
        store(Value(true));
    } else if (std::strcmp(name, "false") == 0) {
        store(Value(false));
    } else if (std::strcmp(name, "string") == 0 || std::strcmp(name, "integer") == 0
        || std::strcmp(name, "real") == 0) {
        if (std::strcmp(name, "string") == 0)
            store(Value(std::move(_curValue)));
        else if (std::strcmp(name, "integer") == 0)
            store(Value(utils::atoi(_curValue.c_str())));
        else
            store(Value(utils::parseDouble(_curValue.c_str())));
        _curValue.clear();
    }
    _state = SAX_NONE;
}

void DictMaker::textHandler(void*, const char* s, size_t len)
{
    switch (_state) {
    case SAX_KEY:
        _curKey.assign(s, len);
        break;
    case SAX_INT:
    case SAX_REAL:
    case SAX_STRING:
        _curValue.append(s, len);
        break;
    default:
        break;
    }
}

} // namespace kiln
