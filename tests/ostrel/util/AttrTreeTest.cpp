// The attribute tree: reads that never fail, key order, list/dictionary views and the
// ownership rules that keep them free of double deletes and dangling items (the
// sanitizers check the latter).
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ostrel;

namespace {

std::vector<std::string> keysOf(const AttrDictionary& dictionary)
{
    std::vector<std::string> keys;
    for (const auto& entry : dictionary)
        keys.push_back(entry.first);
    return keys;
}

std::string textOf(const Attr& attr)
{
    return attr.asValue().toString();
}

TEST(AttrTree, MissingAndMistypedChildrenReadAsSharedObjects)
{
    AttrDictionary d;
    d.setString("s", "text");
    const Attr& missing = d.get("nope");
    EXPECT_EQ(&missing, &Attr::sharedEmpty());
    EXPECT_EQ(missing.asValue().toInt(), 0);
    EXPECT_FALSE(missing.asValue().toBool());
    EXPECT_EQ(missing.asValue().toString(), "");
    EXPECT_EQ(&d.getDictionary("s"), &Attr::sharedEmptyDictionary());
    EXPECT_EQ(d.getDictionary("s").size(), 0u);
    EXPECT_EQ(&d.getList("s"), &Attr::sharedEmptyList());
    EXPECT_EQ(d.getValue("nope").getValueType(), AttrValueType::None);
    EXPECT_EQ(&d.getValue("s").getString(), &static_cast<AttrString&>(d.get("s")).value);

    AttrList list;
    list.set(2, new AttrInt(7));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(*list.begin(), nullptr) << "a gap is an absent slot";
    EXPECT_EQ(&list.get(0), &Attr::sharedEmpty());
    EXPECT_EQ(&list.get(99), &Attr::sharedEmpty());
    EXPECT_EQ(list.getValue(2).toInt(), 7);
}

TEST(AttrTree, SettingAKeyAgainMovesItToTheEnd)
{
    AttrDictionary d;
    d.setInt("a", 1);
    d.setInt("b", 2);
    d.setString("a", "again");
    EXPECT_EQ(keysOf(d), (std::vector<std::string> { "b", "a" }));
    EXPECT_EQ(textOf(d.get("a")), "again");
    EXPECT_TRUE(d.remove("b"));
    EXPECT_FALSE(d.remove("b"));
    Attr* kept = &d.get("a");
    EXPECT_TRUE(d.remove("a", false));
    delete kept; // the caller owns a value removed without deleting
    EXPECT_EQ(d.size(), 0u);
}

TEST(AttrTree, DictionaryViewedAsListPutsNumericKeysAtTheirIndex)
{
    AttrDictionary d;
    d.setString("2", "v2");
    d.setString("x", "vx");
    const AttrList& view = d.asList();
    EXPECT_EQ(&d.asList(), &view) << "the view is built once";
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(view.begin()[0], nullptr);
    EXPECT_EQ(view.begin()[1], nullptr);
    EXPECT_EQ(textOf(view.get(2)), "v2");
    EXPECT_EQ(textOf(view.get(3)), "vx");
    EXPECT_TRUE(view.isView());
    EXPECT_EQ(&view.asDictionary(), &d);
}

TEST(AttrTree, ListRemovalLeavesViewKeysUnrenumbered)
{
    AttrList list;
    for (const char* item : { "a", "b", "c" })
        list.push(item);
    const AttrDictionary& view = list.asDictionary();
    EXPECT_EQ(keysOf(view), (std::vector<std::string> { "0", "1", "2" }));
    EXPECT_TRUE(list.remove(0));
    EXPECT_EQ(keysOf(view), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(textOf(view.get("1")), "b");
    EXPECT_EQ(textOf(list.get(0)), "b");
    EXPECT_FALSE(list.remove(5));
}

TEST(AttrTree, ChangesPassBetweenViewAndSourceOnce)
{
    // List as owner, dictionary as view.
    AttrList list;
    list.push(int32_t { 1 });
    AttrDictionary& view = list.asDictionary();
    list.push(int32_t { 2 });
    EXPECT_EQ(view.getValue("1").toInt(), 2);
    view.setInt("0", 10); // replaces the list's item, which the list deletes
    EXPECT_EQ(list.getValue(0).toInt(), 10);
    view.setInt("name", 3); // a plain key appends
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.getValue(2).toInt(), 3);
    list.set(1, new AttrInt(20));
    EXPECT_EQ(view.getValue("1").toInt(), 20);
    EXPECT_TRUE(view.remove("0"));
    EXPECT_EQ(list.size(), 2u);

    // Dictionary as owner, list as view: replacing a plain key's value must not leave
    // the view holding the deleted one.
    AttrDictionary d;
    d.setInt("x", 1);
    AttrList& listView = d.asList();
    d.setInt("x", 2);
    ASSERT_EQ(listView.size(), 1u);
    EXPECT_EQ(listView.getValue(0).toInt(), 2);
    listView.push(new AttrString("pushed"));
    EXPECT_EQ(textOf(d.get("1")), "pushed");
    EXPECT_TRUE(listView.remove(0));
    EXPECT_FALSE(d.contains("x"));
    d.clear();
    EXPECT_EQ(listView.size(), 0u);
}

TEST(AttrTree, SharedObjectsStayEmpty)
{
    EXPECT_DEBUG_DEATH(Attr::sharedEmptyDictionary().setInt("k", 1), "shared empty dictionary");
    EXPECT_DEBUG_DEATH(Attr::sharedEmptyList().push(int32_t { 1 }), "shared empty list");
    EXPECT_EQ(Attr::sharedEmptyDictionary().size(), 0u);
    EXPECT_EQ(Attr::sharedEmptyList().size(), 0u);

    AttrDictionary d;
    d.getValue("missing").getString() = "written";
    EXPECT_EQ(d.getValue("other").getString(), "");

    // Deleting the shared empty attribute (as containers holding a null do) is harmless.
    d.set("n", &Attr::sharedEmpty());
    delete Attr::clone(Attr::sharedEmpty());
    {
        AttrDictionary holder;
        holder.set("n", &Attr::sharedEmpty());
        holder.set("n", &Attr::sharedEmpty());
    }
    EXPECT_EQ(Attr::sharedEmpty().getType(), AttrType::Empty);
    EXPECT_EQ(Attr::sharedEmpty().toString(), "NULL");
}

TEST(AttrTree, DottedPathsCreateAndReuseDictionaries)
{
    AttrDictionary d;
    d.setIntAtPath("game.basic.level", 12);
    d.setStringAtPath("game.source", "shop");
    d.setBoolAtPath("flag", true);
    EXPECT_EQ(d.getDictionary("game").getDictionary("basic").getValue("level").toInt(), 12);
    EXPECT_EQ(keysOf(d.getDictionary("game")), (std::vector<std::string> { "basic", "source" }));
    EXPECT_TRUE(d.getValue("flag").toBool());

    // A component holding something else is replaced; the shared dictionary is untouched.
    d.setInt("n", 5);
    d.setIntAtPath("n.inner", 1);
    EXPECT_EQ(d.getDictionary("n").getValue("inner").toInt(), 1);
    EXPECT_EQ(Attr::sharedEmptyDictionary().size(), 0u);
}

TEST(AttrTree, StringMapKeepsValuesSortedByKey)
{
    AttrDictionary d;
    d.setInt("zeta", 42);
    d.setString("alpha", "text");
    d.set("nested", new AttrDictionary());
    d.set("null", &Attr::sharedEmpty());
    const auto map = d.toStringMap();
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, "alpha");
    EXPECT_EQ(map.begin()->second, "text");
    EXPECT_EQ(map.at("zeta"), "42");
}

TEST(AttrTree, CopiesAreDeepAndAssignmentConvertsThroughViews)
{
    AttrDictionary source;
    source.setInt("a", 1);
    AttrList* inner = new AttrList();
    inner->set(1, new AttrString("gap before"));
    source.set("list", inner);

    AttrDictionary copy(source);
    EXPECT_EQ(copy, source);
    static_cast<AttrInt&>(copy.get("a")).value = 2;
    EXPECT_EQ(source.getValue("a").toInt(), 1);
    EXPECT_EQ(copy.getList("list").begin()[0], nullptr) << "absent slots stay absent";

    AttrList list;
    list.push("x");
    list.push("y");
    AttrDictionary fromList;
    fromList.setInt("old", 1);
    fromList.assign(list);
    EXPECT_EQ(keysOf(fromList), (std::vector<std::string> { "0", "1" }));

    AttrDictionary numbered;
    numbered.setString("1", "one");
    numbered.setString("0", "zero");
    AttrList fromDictionary;
    fromDictionary.assign(numbered);
    ASSERT_EQ(fromDictionary.size(), 2u);
    EXPECT_EQ(textOf(fromDictionary.get(0)), "zero");

    // Assigning a child to its parent copies before clearing.
    AttrDictionary parent;
    parent.set("child", new AttrDictionary(numbered));
    parent = parent.getDictionary("child");
    EXPECT_EQ(keysOf(parent), (std::vector<std::string> { "1", "0" }));

    AttrDictionary moved(std::move(parent));
    EXPECT_EQ(moved.size(), 2u);
    EXPECT_EQ(parent.size(), 0u);

    // A value target converts; an empty target ignores.
    AttrInt number(0);
    number.assign(AttrString(" 17 "));
    EXPECT_EQ(number.value, 17);
    number.assign(list);
    EXPECT_EQ(number.value, 0) << "a container reads as the none value";
}

} // namespace
