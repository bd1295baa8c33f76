#pragma once

#include <memory>
#include <string>

namespace ostrel {

// Builds asset names from a base name and up to three suffixes ("dragon" with "hd"
// and "v2" gives "dragon_hd_v2"). One process-wide formatter, set up at start-up and
// shared with the effect-file loader; configure it before other threads read it.
class AssetPathFormatter {
public:
    virtual ~AssetPathFormatter() = default;

    virtual std::string baseName(const std::string& name) const { return name; }
    // The name, then "_" and each non-empty suffix, first, second and third.
    virtual std::string format(const std::string& name) const;

    void setSuffixes(std::string first, std::string second, std::string third);

    static const std::shared_ptr<AssetPathFormatter>& shared();

private:
    std::string second;
    std::string first;
    std::string third;
};

} // namespace ostrel
