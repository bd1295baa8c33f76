#pragma once

#include "features/gamedata/ParseErrors.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

#include <cstdint>
#include <string>

namespace gamedata {

// The integer under a required key; ParseErrors::ParseException (missing field) when
// the key is absent, (wrong type) when it holds a list or an object.
inline int32_t requireInt(const ostrel::AttrDictionary& dictionary, const char* key)
{
    if (!dictionary.contains(key))
        throw ParseErrors::ParseException(ParseErrors::Kind::MissingField, key);
    if (dictionary.get(key).kind() != ostrel::AttrType::Value)
        throw ParseErrors::ParseException(ParseErrors::Kind::WrongType, key);
    return dictionary.getValue(key).toInt();
}

// The attribute under a required key; ParseErrors::ParseException (missing field) when
// absent, (wrong type) when it is not of the kind asked (ostrel::AttrType).
inline const ostrel::Attr& requireKind(
    const ostrel::AttrDictionary& dictionary, const char* key, int32_t kind)
{
    if (!dictionary.contains(key))
        throw ParseErrors::ParseException(ParseErrors::Kind::MissingField, key);
    const ostrel::Attr& attr = dictionary.get(key);
    if (attr.kind() != kind)
        throw ParseErrors::ParseException(ParseErrors::Kind::WrongType, key);
    return attr;
}

inline float requireFloat(const ostrel::AttrDictionary& dictionary, const char* key)
{
    return requireKind(dictionary, key, ostrel::AttrType::Value).asValue().toFloat();
}

// The text under a key, or "" when absent.
inline std::string optionalString(const ostrel::AttrDictionary& dictionary, const char* key)
{
    return dictionary.contains(key) ? dictionary.getValue(key).toString() : std::string();
}

} // namespace gamedata
