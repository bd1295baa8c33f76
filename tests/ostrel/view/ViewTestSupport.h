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
    static KlbiProperty subFile(const std::string& file)
    {
        return KlbiBuilder::raw(kiln::kilnbuilder::klbi::kKLBFile, "klbFile", { KlbiField::s(file) });
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> savedSearchPaths;
};

} // namespace ostrel::test
