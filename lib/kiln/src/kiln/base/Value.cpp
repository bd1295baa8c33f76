#include "kiln/base/Value.h"

#include "kiln/base/Utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace kiln {

const Value Value::Null;

namespace {

// Truncates toward zero; NaN gives 0 and values beyond the 32-bit range saturate,
// so that odd numbers in data files never reach an undefined conversion.
int32_t truncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

template <typename T> std::string fixed(T v, int digits)
{
    char buf[512];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
    if (ec != std::errc())
        return std::string();
    return std::string(buf, ptr);
}

std::string indent(int depth)
{
    return std::string(static_cast<size_t>(depth), '\t');
}

std::string describe(const Value& v, int depth)
{
    std::ostringstream out;
    switch (v.getType()) {
    case Value::Type::NONE:
    case Value::Type::BYTE:
    case Value::Type::INTEGER:
    case Value::Type::UNSIGNED:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
    case Value::Type::STRING:
        out << v.asString() << '\n';
        break;
    case Value::Type::VECTOR: {
        if (depth > 0)
            out << '\n';
        out << indent(depth) << "[\n";
        int i = 0;
        for (const auto& e : v.asValueVector())
            out << indent(depth + 1) << i++ << ": " << describe(e, depth + 1);
        out << indent(depth) << "]\n";
        break;
    }
    case Value::Type::MAP:
        if (depth > 0)
            out << '\n';
        out << indent(depth) << "{\n";
        for (const auto& [key, e] : v.asValueMap())
            out << indent(depth + 1) << key << ": " << describe(e, depth + 1);
        out << indent(depth) << "}\n";
        break;
    case Value::Type::INT_KEY_MAP:
        if (depth > 0)
            out << '\n';
        out << indent(depth) << "{\n";
        for (const auto& [key, e] : v.asIntKeyMap())
            out << indent(depth + 1) << key << ": " << describe(e, depth + 1);
        out << indent(depth) << "}\n";
        break;
    }
    return out.str();
}

} // namespace

Value::Value()
    : _type(Type::NONE)
{
    _field.doubleVal = 0;
}

Value::Value(unsigned char v)
    : Value()
{
    _type = Type::BYTE;
    _field.byteVal = v;
}

Value::Value(int v)
    : Value()
{
    _type = Type::INTEGER;
    _field.intVal = v;
}

Value::Value(unsigned int v)
    : Value()
{
    _type = Type::UNSIGNED;
    _field.unsignedVal = v;
}

Value::Value(float v)
    : Value()
{
    _type = Type::FLOAT;
    _field.floatVal = v;
}

Value::Value(double v)
    : Value()
{
    _type = Type::DOUBLE;
    _field.doubleVal = v;
}

Value::Value(bool v)
    : Value()
{
    _type = Type::BOOLEAN;
    _field.boolVal = v;
}

Value::Value(const char* v)
    : Value()
{
    reset(Type::STRING);
    if (v)
        *_field.strVal = v;
}

Value::Value(const std::string& v)
    : Value()
{
    reset(Type::STRING);
    *_field.strVal = v;
}

Value::Value(std::string&& v)
    : Value()
{
    reset(Type::STRING);
    *_field.strVal = std::move(v);
}

Value::Value(const ValueVector& v)
    : Value()
{
    reset(Type::VECTOR);
    *_field.vectorVal = v;
}

Value::Value(ValueVector&& v)
    : Value()
{
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(v);
}

Value::Value(const ValueMap& v)
    : Value()
{
    reset(Type::MAP);
    *_field.mapVal = v;
}

Value::Value(ValueMap&& v)
    : Value()
{
    reset(Type::MAP);
    *_field.mapVal = std::move(v);
}

Value::Value(const ValueMapIntKey& v)
    : Value()
{
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = v;
}

Value::Value(ValueMapIntKey&& v)
    : Value()
{
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(v);
}

Value::Value(const Value& other)
    : Value()
{
    *this = other;
}

Value::Value(Value&& other) noexcept
    : _field(other._field)
    , _type(other._type)
{
    other._type = Type::NONE;
    other._field.doubleVal = 0;
}

Value::~Value()
{
    clear();
}

Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    // The source may live inside this Value (a map entry assigned to its own map):
    // copy its content out before anything of this Value is released. Containers
    // are refilled in place, so references to this Value's map or vector stay valid.
    switch (other._type) {
    case Type::STRING: {
        std::string copy = *other._field.strVal;
        reset(Type::STRING);
        *_field.strVal = std::move(copy);
        break;
    }
    case Type::VECTOR: {
        ValueVector copy = *other._field.vectorVal;
        reset(Type::VECTOR);
        *_field.vectorVal = std::move(copy);
        break;
    }
    case Type::MAP: {
        ValueMap copy = *other._field.mapVal;
        reset(Type::MAP);
        *_field.mapVal = std::move(copy);
        break;
    }
    case Type::INT_KEY_MAP: {
        ValueMapIntKey copy = *other._field.intKeyMapVal;
        reset(Type::INT_KEY_MAP);
        *_field.intKeyMapVal = std::move(copy);
        break;
    }
    default: {
        const auto field = other._field;
        const Type type = other._type;
        reset(type);
        _field = field;
        break;
    }
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
        return *this;
    // Take the source's content first: it may be owned by this Value.
    const auto field = other._field;
    const Type type = other._type;
    other._type = Type::NONE;
    other._field.doubleVal = 0;
    clear();
    _field = field;
    _type = type;
    return *this;
}

Value& Value::operator=(unsigned char v)
{
    reset(Type::BYTE);
    _field.byteVal = v;
    return *this;
}

Value& Value::operator=(int v)
{
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}

Value& Value::operator=(unsigned int v)
{
    reset(Type::UNSIGNED);
    _field.unsignedVal = v;
    return *this;
}

Value& Value::operator=(float v)
{
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}

Value& Value::operator=(double v)
{
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v)
{
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}

Value& Value::operator=(const char* v)
{
    reset(Type::STRING);
    *_field.strVal = v ? v : "";
    return *this;
}

Value& Value::operator=(const std::string& v)
{
    reset(Type::STRING);
    *_field.strVal = v;
    return *this;
}

Value& Value::operator=(std::string&& v)
{
    reset(Type::STRING);
    *_field.strVal = std::move(v);
    return *this;
}

Value& Value::operator=(const ValueVector& v)
{
    reset(Type::VECTOR);
    *_field.vectorVal = v;
    return *this;
}

Value& Value::operator=(ValueVector&& v)
{
    reset(Type::VECTOR);
    *_field.vectorVal = std::move(v);
    return *this;
}

Value& Value::operator=(const ValueMap& v)
{
    reset(Type::MAP);
    *_field.mapVal = v;
    return *this;
}

Value& Value::operator=(ValueMap&& v)
{
    reset(Type::MAP);
    *_field.mapVal = std::move(v);
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v)
{
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = v;
    return *this;
}

Value& Value::operator=(ValueMapIntKey&& v)
{
    reset(Type::INT_KEY_MAP);
    *_field.intKeyMapVal = std::move(v);
    return *this;
}

bool Value::operator==(const Value& other) const
{
    if (this == &other)
        return true;
    if (_type != other._type)
        return false;
    switch (_type) {
    case Type::NONE:
        return true;
    case Type::BYTE:
        return _field.byteVal == other._field.byteVal;
    case Type::INTEGER:
        return _field.intVal == other._field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal == other._field.unsignedVal;
    case Type::FLOAT:
        return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal == other._field.boolVal;
    case Type::STRING:
        return *_field.strVal == *other._field.strVal;
    case Type::VECTOR:
        return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP:
        return *_field.mapVal == *other._field.mapVal;
    case Type::INT_KEY_MAP:
        return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

unsigned char Value::asByte() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return static_cast<unsigned char>(_field.intVal);
    case Type::UNSIGNED:
        return static_cast<unsigned char>(_field.unsignedVal);
    case Type::FLOAT:
        return static_cast<unsigned char>(truncateToInt(_field.floatVal));
    case Type::DOUBLE:
        return static_cast<unsigned char>(truncateToInt(_field.doubleVal));
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return static_cast<unsigned char>(utils::atoi(_field.strVal->c_str()));
    default:
        return 0;
    }
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return static_cast<int32_t>(_field.unsignedVal);
    case Type::FLOAT:
        return truncateToInt(_field.floatVal);
    case Type::DOUBLE:
        return truncateToInt(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return utils::atoi(_field.strVal->c_str());
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return static_cast<float>(_field.intVal);
    case Type::UNSIGNED:
        return static_cast<float>(_field.unsignedVal);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        return static_cast<float>(utils::atof(_field.strVal->c_str()));
    default:
        return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return utils::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::UNSIGNED:
        return _field.unsignedVal != 0;
    case Type::FLOAT:
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        return !(*_field.strVal == "0" || *_field.strVal == "false");
    default:
        return false;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::BYTE:
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::UNSIGNED:
        return std::to_string(_field.unsignedVal);
    case Type::FLOAT:
        return fixed(_field.floatVal, 7);
    case Type::DOUBLE:
        return fixed(_field.doubleVal, 16);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    case Type::STRING:
        return *_field.strVal;
    default:
        return std::string();
    }
}

ValueVector& Value::asValueVector()
{
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const
{
    return *_field.vectorVal;
}

ValueMap& Value::asValueMap()
{
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const
{
    return *_field.mapVal;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return *_field.intKeyMapVal;
}

std::string Value::getDescription() const
{
    std::string text(1, '\n');
    text += describe(*this, 0);
    return text;
}

void Value::clear()
{
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    _field.doubleVal = 0;
    _type = Type::NONE;
}

void Value::reset(Type type)
{
    if (_type == type)
        return;
    clear();
    switch (type) {
    case Type::STRING:
        _field.strVal = new std::string();
        break;
    case Type::VECTOR:
        _field.vectorVal = new ValueVector();
        break;
    case Type::MAP:
        _field.mapVal = new ValueMap();
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new ValueMapIntKey();
        break;
    default:
        break;
    }
    _type = type;
}

} // namespace kiln
