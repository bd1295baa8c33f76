// Text-based settings that the layout editor reads and writes on view components.
#include "ostrel/editor/EditorProperty.h"
#include "ostrel/editor/IEditorApplicationDelegate.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <vector>

namespace ostrel {
namespace {

// Stands for a view component with a few settings.
class Badge : public kiln::Ref {
public:
    bool enabled = true;
    int style = 0;
    float scale = 0.0f;
    std::string title;
};

class Other : public kiln::Ref { };

EditorProperty enabledProperty()
{
    return EditorProperty::makeBool<Badge>(
        "enabled", [](Badge& b) { return b.enabled; }, [](Badge& b, bool v) { b.enabled = v; });
}

TEST(EditorProperty, BoolReadsOnlyFalseZeroAndEmptyAsFalse)
{
    const EditorProperty property = enabledProperty();
    EXPECT_EQ(property.getType(), EditorProperty::Bool);
    const std::vector<std::pair<std::string, bool>> cases = {
        { "false", false },
        { "0", false },
        { "", false },
        { "true", true },
        { "1", true },
        { "no", true },
        { "False", true },
        { "00", true },
    };
    Badge badge;
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        badge.enabled = !expected;
        EXPECT_EQ(property.setValue(&badge, text), &badge);
        EXPECT_EQ(badge.enabled, expected);
        EXPECT_EQ(property.getValue(&badge), expected ? "1" : "0");
    }
}

TEST(EditorProperty, NumbersReadLikeTheCLibraryAndWriteInFixedForm)
{
    EditorProperty style = EditorProperty::makeInt<Badge>(
        "style", [](Badge& b) { return b.style; }, [](Badge& b, int v) { b.style = v; });
    const EditorProperty scale = EditorProperty::makeFloat<Badge>(
        "scale", [](Badge& b) { return b.scale; }, [](Badge& b, float v) { b.scale = v; });
    EXPECT_EQ(style.getType(), EditorProperty::Int);
    EXPECT_EQ(scale.getType(), EditorProperty::Float);
    Badge badge;
    const std::vector<std::pair<std::string, int>> ints = {
        { "42", 42 },
        { "  -7px", -7 },
        { "abc", 0 },
        { "", 0 },
        { "99999999999999999999", INT_MAX },
        { "-99999999999999999999", INT_MIN },
    };
    for (const auto& [text, expected] : ints) {
        SCOPED_TRACE(text);
        style.setValue(&badge, text);
        EXPECT_EQ(badge.style, expected);
        EXPECT_EQ(style.getValue(&badge), std::to_string(expected));
    }
    scale.setValue(&badge, "1.5");
    EXPECT_EQ(scale.getValue(&badge), "1.500000");
    scale.setValue(&badge, "-0.25x");
    EXPECT_EQ(scale.getValue(&badge), "-0.250000");
    scale.setValue(&badge, "1e300");
    EXPECT_EQ(badge.scale, FLT_MAX);

    EXPECT_EQ(style.getRange(), (std::array<std::int32_t, 3> { 0, 0, 0 }));
    style.setRange(1, 10, 2);
    EXPECT_EQ(style.getRange(), (std::array<std::int32_t, 3> { 1, 10, 2 }));
}

TEST(EditorProperty, ChoiceReportsItsOptionsAndTextCarriesAHint)
{
    const EditorProperty layout = EditorProperty::makeChoice<Badge>(
        "layout", [](Badge& b) { return b.style; }, [](Badge& b, int v) { b.style = v; },
        { { "Vertical", 0 }, { "Horizontal", 1 } });
    EXPECT_EQ(layout.getType(), EditorProperty::Int);
    EXPECT_TRUE(layout.hasOptions());
    EXPECT_EQ(layout.getOptions(),
        (std::map<std::string, std::string> { { "Horizontal", "1" }, { "Vertical", "0" } }));
    Badge badge;
    layout.setValue(&badge, "1");
    EXPECT_EQ(badge.style, 1);

    const EditorProperty plain = EditorProperty::makeInt<Badge>(
        "style", [](Badge& b) { return b.style; }, [](Badge& b, int v) { b.style = v; });
    EXPECT_FALSE(plain.hasOptions());

    auto getTitle = [](Badge& b) { return b.title; };
    auto setTitle = [](Badge& b, const std::string& v) { b.title = v; };
    const EditorProperty title = EditorProperty::makeText<Badge>("localizedTitle", getTitle, setTitle);
    const EditorProperty image
        = EditorProperty::makeTextWithHint<Badge>("tileSprite", getTitle, setTitle, { "images", 4 });
    EXPECT_EQ(title.getType(), EditorProperty::Text);
    EXPECT_FALSE(title.hasHint());
    EXPECT_TRUE(image.hasHint());
    EXPECT_EQ(image.getHint(), (EditorProperty::Hint { "images", 4 }));
    image.setValue(&badge, " Title, unchanged ");
    EXPECT_EQ(title.getValue(&badge), " Title, unchanged ");

    // A copy carries the functions along.
    const EditorProperty copy = title;
    EXPECT_EQ(copy.getName(), "localizedTitle");
    EXPECT_EQ(copy.getValue(&badge), " Title, unchanged ");
}

TEST(EditorProperty, TargetOfAnotherClassIsLeftAlone)
{
    const EditorProperty property = enabledProperty();
    Other other;
    EXPECT_EQ(property.getValue(&other), "");
    EXPECT_EQ(property.getValue(nullptr), "");
    EXPECT_EQ(property.setValue(&other, "1"), &other);
    property.setValue(nullptr, "1");
}

TEST(EditorProperty, ComponentDescriptionKeepsTheOrderOfAddition)
{
    EditorComponentDescription description("DragonRarityBadgeViewComp", "CVViewComponent");
    description.addProperty(enabledProperty());
    description.addProperty(EditorProperty::makeBool<Badge>(
        "newStyle", [](Badge&) { return false; }, [](Badge&, bool) {}));
    description.addProperty(EditorProperty::makeChoice<Badge>(
        "newStyleSize", [](Badge& b) { return b.style; }, [](Badge& b, int v) { b.style = v; },
        { { "Small", 0 }, { "Medium", 1 } }));
    std::vector<std::string> names;
    for (const EditorProperty& p : description.getProperties()) {
        names.push_back(p.getName());
    }
    EXPECT_EQ(names, (std::vector<std::string> { "enabled", "newStyle", "newStyleSize" }));
    EXPECT_EQ(description.getBaseClassName(), "CVViewComponent");
}

class TestEditorApplication : public IEditorApplicationDelegate {
public:
    std::string getApplicationName() const override { return "Brimvale"; }
    void start() override { }
    void stop(int) override { }
    void launch() override { }
};

TEST(EditorProperty, EditorApplicationRegistersItselfAsTheGlobalInstance)
{
    ASSERT_EQ(IEditorApplicationDelegate::getInstance(), nullptr);
    {
        TestEditorApplication first;
        EXPECT_EQ(IEditorApplicationDelegate::getInstance(), &first);
        EXPECT_EQ(first.getReservedValue(), 0);
        EXPECT_TRUE(first.getComponentDescriptions().empty());
        {
            TestEditorApplication second;
            EXPECT_EQ(IEditorApplicationDelegate::getInstance(), &second);
        }
        // The newer one is gone and no longer reachable; the older one was replaced for good.
        EXPECT_EQ(IEditorApplicationDelegate::getInstance(), nullptr);
    }
    EXPECT_EQ(IEditorApplicationDelegate::getInstance(), nullptr);
}

} // namespace
} // namespace ostrel
