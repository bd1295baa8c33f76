#pragma once

#include "features/gamedata/ParseErrors.h"
#include "ostrel/util/AttrDictionary.h"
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

// The text under a key, or "" when absent.
inline std::string optionalString(const ostrel::AttrDictionary& dictionary, const char* key)
{
    return dictionary.contains(key) ? dictionary.getValue(key).toString() : std::string();
}

} // namespace gamedata
