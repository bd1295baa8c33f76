#include "ostrel/util/JsonAttrParser.h"

#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/DistinctKeys.h"
#include "ostrel/util/RapidJson.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace ostrel {
namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Accumulates decimal digits; false on overflow of 64 unsigned bits.
bool readMagnitude(const char* begin, const char* end, uint64_t& magnitude)
{
    magnitude = 0;
    for (const char* p = begin; p < end; ++p) {
        const auto digit = static_cast<uint64_t>(*p - '0');
        if (magnitude > (UINT64_MAX - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    return true;
}

// Turns the raw text of a JSON number (already checked by the reader) into an
// attribute; null when the number is too big for a double.
Attr* numberToAttr(const char* text, size_t length)
{
    const char* p = text;
    const char* end = text + length;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char* wholeBegin = p;
    while (p < end && isDigit(*p))
        ++p;
    const char* wholeEnd = p;
    const char* fractionBegin = nullptr;
    size_t fractionDigits = 0;
    if (p < end && *p == '.') {
        fractionBegin = ++p;
        while (p < end && isDigit(*p))
            ++p;
        fractionDigits = static_cast<size_t>(p - fractionBegin);
    }
    bool hasExponent = false;
    bool exponentZero = true;
    if (p < end && (*p == 'e' || *p == 'E')) {
        hasExponent = true;
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        for (; p < end; ++p) {
            if (*p != '0')
                exponentZero = false;
        }
    }

    uint64_t magnitude;
    if (!fractionBegin && !hasExponent && readMagnitude(wholeBegin, wholeEnd, magnitude)) {
        if (negative) {
            if (magnitude <= 2147483648u)
                return new AttrInt(static_cast<int32_t>(-static_cast<int64_t>(magnitude)));
            if (magnitude <= 9223372036854775808u)
                return new AttrLong(static_cast<int64_t>(0 - magnitude));
        } else {
            if (magnitude <= static_cast<uint64_t>(INT32_MAX))
                return new AttrInt(static_cast<int32_t>(magnitude));
            if (magnitude <= static_cast<uint64_t>(INT64_MAX))
                return new AttrLong(static_cast<int64_t>(magnitude));
            return new AttrValue();
        }
    }

    if (fractionBegin && fractionDigits >= 1 && fractionDigits <= 3 && (!hasExponent || exponentZero)
        && readMagnitude(wholeBegin, wholeEnd, magnitude)
        && magnitude <= static_cast<uint64_t>(INT64_MAX / 1000 - 1)) {
        int64_t fraction = 0;
        for (size_t i = 0; i < 3; ++i)
            fraction = fraction * 10 + (i < fractionDigits ? fractionBegin[i] - '0' : 0);
        const int64_t thousandths = static_cast<int64_t>(magnitude) * 1000 + fraction;
        return new AttrDecimal(Decimal::fromThousandths(negative ? -thousandths : thousandths));
    }

    double value = 0.0;
    const auto result = std::from_chars(text, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too big or too small: the C library tells which (the text is terminated).
        value = std::strtod(std::string(text, length).c_str(), nullptr);
    }
    if (std::isinf(value))
        return nullptr;
    if (std::fabs(value) <= FLT_MAX && static_cast<double>(static_cast<float>(value)) == value)
        return new AttrFloat(static_cast<float>(value));
    return new AttrDouble(value);
}

// SAX handler that builds the tree bottom-up; the result is handed over only when the
// whole text was read.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    // A decoded string can only hold a NUL where the text has a \u0000 escape; without
    // one the strings need no scan for it.
    explicit TreeBuilder(bool mayHoldNul)
        : _mayHoldNul(mayHoldNul)
    {
    }

    ~TreeBuilder()
    {
        for (size_t i = 0; i < _depth; ++i) {
            for (auto& entry : _frames[i].entries)
                delete entry.second;
            for (Attr* item : _frames[i].items)
                delete item;
        }
        delete _root;
    }

    Attr* takeRoot()
    {
        Attr* root = _root;
        _root = nullptr;
        return root;
    }

    const std::string& failure() const { return _failure; }

    bool Null()
    {
        add(&Attr::sharedEmpty());
        return true;
    }
    bool Bool(bool value)
    {
        add(new AttrBool(value));
        return true;
    }
    bool Int(int value)
    {
        add(new AttrInt(value));
        return true;
    }
    bool Uint(unsigned value) { return Int64(value); }
    bool Int64(int64_t value)
    {
        add(new AttrLong(value));
        return true;
    }
    bool Uint64(uint64_t value)
    {
        add(value <= static_cast<uint64_t>(INT64_MAX)
                ? static_cast<Attr*>(new AttrLong(static_cast<int64_t>(value)))
                : new AttrValue());
        return true;
    }
    bool Double(double value)
    {
        add(new AttrDouble(value));
        return true;
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        Attr* value = numberToAttr(text, length);
        if (!value) {
            _failure = rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig);
            return false;
        }
        add(value);
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        add(new AttrString(std::string(text, textLength(text, length))));
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // The name stays in the parser's copy of the text until its object ends; the
        // entry gets its value in `add`.
        _top->entries.emplace_back(std::string_view(text, textLength(text, length)), nullptr);
        return true;
    }
    bool StartObject() { return push(true); }
    bool EndObject(rapidjson::SizeType)
    {
        Frame& frame = pop();
        // An exactly sized array, each name made once; the frame keeps its capacity
        // for the next object.
        AttrDictionary::Entries entries;
        entries.reserve(frame.entries.size());
        for (const auto& [key, value] : frame.entries)
            entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key.data(), key.size()),
                std::forward_as_tuple(value));
        const bool distinct = distinctKeys(frame.entries);
        frame.entries.clear();
        auto* dictionary = new AttrDictionary();
        if (distinct)
            dictionary->adoptDistinctEntries(std::move(entries));
        else
            dictionary->adoptEntries(std::move(entries));
        add(dictionary);
        return true;
    }
    bool StartArray() { return push(false); }
    bool EndArray(rapidjson::SizeType)
    {
        Frame& frame = pop();
        AttrList::Items items(frame.items.begin(), frame.items.end());
        frame.items.clear();
        auto* list = new AttrList();
        list->adoptItems(std::move(items));
        add(list);
        return true;
    }

private:
    using PendingEntries = std::vector<std::pair<std::string_view, Attr*>>;

    struct Frame {
        bool object = false;
        PendingEntries entries;
        AttrList::Items items;
    };

    // Whether every name occurs once; the position table is kept for the next object.
    bool distinctKeys(const PendingEntries& entries)
    {
        return !hasRepeatedKey(
            entries.size(), [&entries](size_t i) { return entries[i].first; }, _table);
    }

    size_t textLength(const char* text, size_t length) const
    {
        // The text ends at a NUL character.
        return _mayHoldNul ? strnlen(text, length) : length;
    }

    bool push(bool object)
    {
        if (_depth >= JsonAttrParser::kMaxDepth) {
            _failure = "Json is nested too deeply";
            return false;
        }
        if (_depth == _frames.size())
            _frames.emplace_back();
        _top = &_frames[_depth++];
        _top->object = object;
        return true;
    }

    Frame& pop()
    {
        Frame& frame = *_top;
        --_depth;
        _top = _depth ? &_frames[_depth - 1] : nullptr;
        return frame;
    }

    void add(Attr* value)
    {
        if (!_top) {
            _root = value;
            return;
        }
        Frame& top = *_top;
        if (top.object)
            top.entries.back().second = value;
        else
            top.items.push_back(value);
    }

    // Frames are kept (with their vectors' capacity) as the depth goes up and down.
    std::deque<Frame> _frames;
    size_t _depth = 0;
    // The innermost open frame (null at the root); deque elements never move.
    Frame* _top = nullptr;
    Attr* _root = nullptr;
    std::vector<uint32_t> _table;
    std::string _failure;
    bool _mayHoldNul;
};

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

// The text of a scalar root goes to a value target through its setFromString, quotes
// dropped for a string target. False when the text does not qualify.
bool readScalar(const char* text, size_t length, Attr& target)
{
    if (target.getType() != AttrType::Value)
        return false;
    size_t start = 0;
    while (start < length && isWhite(text[start]))
        ++start;
    if (start == length || text[start] == '{' || text[start] == '[')
        return false;
    size_t stop = length;
    auto& value = static_cast<AttrValue&>(target);
    if (value.getValueType() == AttrValueType::String) {
        while (start < stop && (text[start] == '"' || text[start] == '\''))
            ++start;
        while (stop > start && (text[stop - 1] == '"' || text[stop - 1] == '\''))
            --stop;
    }
    value.setFromString(std::string(text + start, stop - start));
    return true;
}

} // namespace

bool JsonAttrParser::parse(const std::string& text, Attr& target)
{
    return parse(text.data(), text.size(), target);
}

bool JsonAttrParser::parse(const Data& data, Attr& target)
{
    return parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize(), target);
}

bool JsonAttrParser::parse(const char* text, size_t length, Attr& target)
{
    error.clear();
    if (length == 0 || !text) {
        if (target.getType() == AttrType::Empty)
            return true;
        error = "Json is empty but the parameter is not";
        return false;
    }

    // Only a \u0000 escape can put a NUL into a decoded string; most texts have no
    // backslash at all, which memchr finds out fastest.
    const auto* backslash = static_cast<const char*>(std::memchr(text, '\\', length));
    TreeBuilder builder(backslash
        && memmem(backslash, length - static_cast<size_t>(backslash - text), "\\u0000", 6) != nullptr);
    // Strings are decoded in place in a private copy of the text, which spares the
    // reader a copy of every string and number.
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length);
    copy[length] = '\0';
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(copy.get());
    const rapidjson::ParseResult result
        = reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseInsituFlag>(stream, builder);

    if (result.IsError()) {
        const rapidjson::ParseErrorCode code = result.Code();
        if ((code == rapidjson::kParseErrorDocumentRootNotSingular
                || code == rapidjson::kParseErrorValueInvalid)
            && readScalar(text, length, target))
            return true;
        error = code == rapidjson::kParseErrorTermination && !builder.failure().empty()
            ? builder.failure()
            : rapidjson::GetParseError_En(code);
        return false;
    }

    Attr* root = builder.takeRoot();
    switch (root->getType()) {
    case AttrType::Dictionary: {
        auto* parsed = static_cast<AttrDictionary*>(root);
        if (target.getType() != AttrType::Dictionary) {
            error = "Json is a dictionary but the parameter is not";
            delete root;
            return false;
        }
        auto& into = static_cast<AttrDictionary&>(target);
        if (into.empty()) {
            // Nothing to merge with: the parsed entries (already free of repeated names)
            // are taken over whole.
            into = std::move(*parsed);
        } else {
            AttrDictionary::Entries entries;
            parsed->takeEntries(entries);
            into.adoptEntries(std::move(entries));
        }
        delete root;
        return true;
    }
    case AttrType::List: {
        auto* parsed = static_cast<AttrList*>(root);
        if (target.getType() != AttrType::List) {
            error = "Json is a list but the parameter is not";
            delete root;
            return false;
        }
        auto& into = static_cast<AttrList&>(target);
        if (into.empty()) {
            into = std::move(*parsed);
        } else {
            AttrList::Items items;
            parsed->takeItems(items);
            into.adoptItems(std::move(items));
        }
        delete root;
        return true;
    }
    default:
        delete root;
        if (readScalar(text, length, target))
            return true;
        error = "Json is a value but the parameter is not";
        return false;
    }
}

} // namespace ostrel
