#pragma once

#include "ostrel/dispatch/Petition.h"

#include <cstdint>
#include <memory>
#include <string>

namespace efk {
class EffectEmitter;
}

namespace ostrel {

class AssetPathFormatter;

// Loads effects for emitters, by name, from one kind of source: 0 the layout gives an
// asset path, 1 it gives an asset name. Keeps the process-wide asset path formatter.
// Main thread only.
class EffekseerLoader {
public:
    enum SourceKind : int32_t { AssetPath = 0, AssetName = 1 };

    explicit EffekseerLoader(int32_t sourceKind);
    virtual ~EffekseerLoader();

    // Gives the emitter the effect named by `source` (none when it cannot be loaded).
    virtual void loadEffect(const std::string& source, efk::EffectEmitter* emitter) = 0;
    virtual Petition preloadEffect(const std::string& source) = 0;
    virtual bool isEffectLoaded(const std::string& source) = 0;

    int32_t getSourceKind() const { return _sourceKind; }
    const std::shared_ptr<AssetPathFormatter>& getAssetPathFormatter() const { return _assetPathFormatter; }

protected:
    std::shared_ptr<AssetPathFormatter> _assetPathFormatter;
    int32_t _sourceKind;
};

// Effects from files, through the effect holder's cache.
class EffekseerFileLoader : public EffekseerLoader {
public:
    EffekseerFileLoader();

    void loadEffect(const std::string& path, efk::EffectEmitter* emitter) override;
    // Loads the effect into the cache; the answer is already finished.
    Petition preloadEffect(const std::string& path) override;
    bool isEffectLoaded(const std::string& path) override;
};

} // namespace ostrel
