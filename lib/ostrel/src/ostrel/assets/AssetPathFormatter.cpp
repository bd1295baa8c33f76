#include "ostrel/assets/AssetPathFormatter.h"

namespace ostrel {

std::string AssetPathFormatter::format(const std::string& name) const
{
    std::string result = name;
    for (const std::string* suffix : { &first, &second, &third }) {
        if (!suffix->empty())
            result += "_" + *suffix;
    }
    return result;
}

void AssetPathFormatter::setSuffixes(std::string first_, std::string second_, std::string third_)
{
    first = std::move(first_);
    second = std::move(second_);
    third = std::move(third_);
}

const std::shared_ptr<AssetPathFormatter>& AssetPathFormatter::shared()
{
    static const std::shared_ptr<AssetPathFormatter> formatter = std::make_shared<AssetPathFormatter>();
    return formatter;
}

} // namespace ostrel
