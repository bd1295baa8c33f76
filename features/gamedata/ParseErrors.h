#pragma once

#include <stdexcept>
#include <string>

namespace ParseErrors {

// What went wrong reading a game-data record.
enum class Kind {
    MissingField,
    WrongType,
};

// The typed error of the game-data readers: the kind and the field it concerns. The
// readers of single records raise it; the loaders that read whole files catch it and
// report the file as bad, keeping what was loaded before.
class ParseException : public std::runtime_error {
public:
    ParseException(Kind kind_, std::string field_)
        : std::runtime_error(
            (kind_ == Kind::MissingField ? "missing field '" : "wrong type of field '") + field_ + "'")
        , kind(kind_)
        , field(std::move(field_))
    {
    }

    Kind getKind() const { return kind; }
    const std::string& getField() const { return field; }

private:
    Kind kind;
    std::string field;
};

} // namespace ParseErrors
