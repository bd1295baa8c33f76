// Creation by type name: the widget classes that register themselves at start-up.
#include "WidgetTestSupport.h"
#include "kiln/base/ObjectFactory.h"
#include "kiln/ui/Button.h"
#include "kiln/ui/PageView.h"
#include "kiln/ui/Slider.h"
#include "kiln/ui/TextBMFont.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

class UiFactory : public UiTest { };

TEST_F(UiFactory, RegisteredNamesMakeTheirWidgets)
{
    // Referencing the classes keeps their registrations in this program.
    const std::pair<const char*, std::string> cases[] = {
        { "Button", ui::Button::create()->getDescription() },
        { "PageView", ui::PageView::create()->getDescription() },
        { "Slider", ui::Slider::create()->getDescription() },
        { "TextBMFont", ui::TextBMFont::create()->getDescription() },
    };
    for (const auto& [name, description] : cases) {
        auto* widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->getDescription(), description) << name;
        EXPECT_EQ(description, name);
    }
    EXPECT_FALSE(ObjectFactory::getInstance()->isRegistered("ListView")) << "only the four names";
    EXPECT_EQ(ObjectFactory::getInstance()->createObject(""), nullptr);
}

} // namespace
} // namespace kiln::test
