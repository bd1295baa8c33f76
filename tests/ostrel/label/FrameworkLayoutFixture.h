#pragma once

// Layout tests of the framework's own node kinds (labels, buttons, rich text): a view
// fixture with what the game gives the framework before it reads layouts (a default
// label font and the layout colour palette) and the framework's node loaders, added by
// the same call the application's launch makes. The process-wide text state is put back
// when each case ends.
#include "FrameworkTextState.h"
#include "../view/ViewTestSupport.h"
#include "kiln/label/LabelTestSupport.h"

#include "ostrel/application/FrameworkNodeLoaders.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/LayoutColourPalette.h"

#include <cstddef>

namespace ostrel::test {

class FrameworkLayoutFixture : public ViewFixture {
protected:
    // Call from SetUp after ViewFixture::SetUp (a failed font registration fails the case).
    void setUpFramework(const kiln::Color3B* palette, std::size_t count)
    {
        ASSERT_EQ(CVLabelFontRegistry::registerDefaultFont(
                      kiln::test::kDejaVuSans, 0, kiln::Size(512, 512), 1, 1, nullptr),
            1);
        setLayoutColourPalette(palette, count);
        registerFrameworkNodeLoaders();
    }
    void TearDown() override
    {
        drainPool();
        resetFrameworkTextState();
        ViewFixture::TearDown();
    }
};

} // namespace ostrel::test
