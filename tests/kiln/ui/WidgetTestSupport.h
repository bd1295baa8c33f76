#pragma once

// A running director on the shared GL context with a private folder on the search path,
// pictures written into it, and touches given in GL coordinates (origin bottom left).

#include "kiln/2d/SpriteSheetTestSupport.h"
#include "kiln/extensions/GlDirectorFixture.h"
#include "kiln/platform/FileUtils.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace kiln::test {

class UiTest : public GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        FileUtils::getInstance()->addSearchPath(dir.path().string(), true);
    }

    void write(const std::string& name, const std::string& bytes)
    {
        brimvale::test::writeFile(dir.path() / name, bytes);
    }

    void press(float x, float y, intptr_t id = 0) { touchBegin(x, height - y, id); }
    void drag(float x, float y, intptr_t id = 0)
    {
        intptr_t ids[1] = { id };
        float xs[1] = { x };
        float ys[1] = { height - y };
        view->handleTouchesMove(1, ids, xs, ys);
    }
    void lift(float x, float y, intptr_t id = 0) { touchEnd(x, height - y, id); }
    void tap(float x, float y, intptr_t id = 0)
    {
        press(x, y, id);
        lift(x, y, id);
    }

    brimvale::test::TempDir dir;
    std::vector<std::string> log;
};

} // namespace kiln::test
