#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel {

// A fixed-point number held as a 64-bit signed count of thousandths (1.5 is 1500).
// Three decimal places, no more: parsing cuts longer fractions instead of rounding.
// A plain value; any thread.
struct Decimal {
    int64_t value = 0;

    constexpr Decimal() = default;
    // Whole numbers, multiplied by 1000 (saturating at the 64-bit limits).
    explicit Decimal(int32_t whole);
    explicit Decimal(int64_t whole);
    // Parses text such as "12" (12000), "-0.5" (-500) or "1.23456" (1234: cut, not rounded).
    explicit Decimal(const std::string& text);

    static constexpr Decimal fromThousandths(int64_t thousandths)
    {
        Decimal d;
        d.value = thousandths;
        return d;
    }
    static Decimal parse(const char* text);

    // "-" when negative, the whole part, then "." and the fraction without trailing
    // zeros when there is one: 1500 gives "1.5", 1000 gives "1", -250 gives "-0.25".
    std::string toString() const;
    // The same text into `buffer` (at least 32 bytes, not terminated); answers its length.
    size_t format(char* buffer) const;

    friend constexpr bool operator==(Decimal a, Decimal b) { return a.value == b.value; }
};

} // namespace ostrel
