#pragma once

// Shared pieces of the view tests: a running director on the shared GL context, a
// temporary folder on the search path for layout files written with KlbiBuilder, and a
// fresh default node-loader library per test.

#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/KlbiFormat.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderLibrary.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::test {

using kiln::kilnbuilder::KlbiBuilder;
using kiln::kilnbuilder::KlbiDocument;
using kiln::kilnbuilder::KlbiField;
using kiln::kilnbuilder::KlbiNode;
using kiln::kilnbuilder::KlbiProperty;

class ViewFixture : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        savedSearchPaths = kiln::FileUtils::getInstance()->getSearchPaths();
        kiln::FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
    }
    void TearDown() override
    {
        drainPool();
        kiln::kilnbuilder::NodeLoaderLibrary::destroyInstance();
        kiln::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        kiln::FileUtils::getInstance()->purgeCachedEntries();
        GlDirectorFixture::TearDown();
    }

    void writeLayout(const std::string& name, const KlbiDocument& doc)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KlbiBuilder::build(doc, bytes, &error)) << error;
        brimvale::test::writeFile(dir.path() / (name + ".klbi"), std::string(bytes.begin(), bytes.end()));
    }

    static KlbiNode record(
        const std::string& className, int tag = 0, int assignType = 0, const std::string& member = {})
    {
        KlbiNode node;
        node.className = className;
        node.assignType = assignType;
        node.memberName = member;
        if (tag != 0)
            node.properties.push_back(KlbiBuilder::integer("tag", tag));
        return node;
    }
    static KlbiProperty block(const std::string& selector, int target)
    {
        return KlbiBuilder::raw(
            kiln::kilnbuilder::klbi::kBlock, "block", { KlbiField::s(selector), KlbiField::u(target) });
    }
    // A sprite sheet of square frames of `size` points side by side on `texture`, with
    // extra entries (plist text) in its "metadata".
    static std::string sheetPlist(const std::vector<std::string>& frames, int size,
        const std::string& texture, const std::string& extraMetadata = {})
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>frames</key><dict>";
        const std::string side = std::to_string(size);
        for (size_t i = 0; i < frames.size(); ++i) {
            text += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{"
                + std::to_string(static_cast<int>(i) * size) + ",0},{" + side + "," + side
                + "}}</string><key>rotated</key><false/><key>sourceSize</key><string>{" + side + "," + side
                + "}</string></dict>";
        }
        return text
            + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
              "<key>textureFileName</key><string>"
            + texture + "</string>" + extraMetadata + "</dict></dict></plist>\n";
    }
    static KlbiProperty subFile(const std::string& file)
    {
        return KlbiBuilder::raw(kiln::kilnbuilder::klbi::kKLBFile, "klbFile", { KlbiField::s(file) });
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> savedSearchPaths;
};

} // namespace ostrel::test
