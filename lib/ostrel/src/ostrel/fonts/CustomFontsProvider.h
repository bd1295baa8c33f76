#pragma once

#include "ostrel/fonts/IFontsProvider.h"

#include <map>
#include <string>

namespace ostrel {

// The fonts shipped in a folder of the resources: every "*.ttf" and "*.otf" file
// (extension in lower case) directly in the folder, named after its file name without
// the extension. Scans once, at construction; a missing folder gives no fonts. Any
// thread after construction (read-only).
class CustomFontsProvider : public IFontsProvider {
public:
    // `folder` relative to the resource root (a trailing "/" is ignored).
    explicit CustomFontsProvider(const std::string& folder);
    // The same with an explicit resource root; an empty root uses the program's
    // resources folder.
    CustomFontsProvider(const std::string& folder, const std::string& resourceRoot);

    std::vector<std::string> fontNames() const override;
    bool hasFont(const std::string& name) const override;
    std::string fontPath(const std::string& name) const override;

    // Whether a file name counts as a font file.
    static bool isFontFile(const std::string& fileName);

private:
    void scan(const std::string& resourceRoot);

    std::string _folder;
    std::map<std::string, std::string> _fonts;
};

} // namespace ostrel
