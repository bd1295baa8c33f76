#pragma once

#include "ostrel/fonts/IFontsProvider.h"
#include "ostrel/service/Service.h"

#include <memory>
#include <string>

namespace ostrel {

// The framework's fonts service: a provider of the fonts shipped in the resources'
// fonts folder and a second, empty provider, both owned. Callers choose which one to
// ask. Created without providers; the bootstrap calls setProviders once. Main thread
// only (the providers themselves are read-only once built).
class FontsManager : public BaseService<FontsManager>, public Service {
public:
    FontsManager() = default;
    ~FontsManager() override { shutdown(); }

    // Replaces both providers: a CustomFontsProvider scanning `folder` (relative to
    // the resource root) and an EmptyFontsProvider; the previous ones are deleted.
    void setProviders(const std::string& folder);

    // Null before setProviders.
    const IFontsProvider* getCustomProvider() const { return _custom.get(); }
    const IFontsProvider* getEmptyProvider() const { return _empty.get(); }

protected:
    void onShutdown() override { }

private:
    std::unique_ptr<IFontsProvider> _custom;
    std::unique_ptr<IFontsProvider> _empty;
};

} // namespace ostrel
