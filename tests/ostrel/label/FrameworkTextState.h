#pragma once

// The process-wide state that tests of framework labels, buttons and rich text change:
// fonts, label and button styles, the layout colour palette, the localisation table and
// the click-sound hook. Fixtures call resetFrameworkTextState() when a case ends so the
// next case in the same program starts from the program's own defaults.
#include "ostrel/button/CVButtonStyle.h"
#include "ostrel/label/CVLabelFonts.h"
#include "ostrel/label/CVLabelStyle.h"
#include "ostrel/label/LayoutColourPalette.h"
#include "ostrel/localization/LocalizationTable.h"
#include "ostrel/service/Hooks.h"

namespace ostrel::test {

inline void resetFrameworkTextState()
{
    hooks::playSoundHook.uninstall();
    setLayoutColourPalette(nullptr, 0);
    LocalizationTable::defaultInstance().clear();
    CVButtonStyles::clearButtonStyles();
    CVLabelStyles::clearLabelStyles();
    CVLabelFontRegistry::clearFonts();
}

} // namespace ostrel::test
