#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Node.h"
#include "kiln/base/DataVisitor.h"
#include "kiln/base/__Array.h"
#include "kiln/base/__Dictionary.h"
#include "kiln/base/__String.h"

#include "kiln/EngineTest.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln {
namespace {

class LegacyContainersTest : public test::EngineTest { };

// An object that reports its destruction, to see exactly when a container lets go.
class Probe : public Ref {
public:
    explicit Probe(bool* destroyed)
        : _destroyed(destroyed)
    {
    }
    ~Probe() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

TEST_F(LegacyContainersTest, DictionaryKeyKindIsFixedByTheFirstInsertion)
{
    auto* dictionary = __Dictionary::create();
    auto* value = __String::create("v");
    EXPECT_EQ(dictionary->objectForKey("a"), nullptr);
    EXPECT_EQ(dictionary->getType(), __Dictionary::DictType::UNDECIDED);

    dictionary->setObject(value, "a");
    dictionary->setObject(value, 7); // integer key refused once keys are texts
    dictionary->setObject(nullptr, "b");
    EXPECT_EQ(dictionary->getType(), __Dictionary::DictType::STRING_KEY);
    EXPECT_EQ(dictionary->count(), 1u);
    EXPECT_EQ(dictionary->objectForKey("a"), value);
    EXPECT_EQ(dictionary->objectForKey(7), nullptr);

    auto* byInt = __Dictionary::create();
    byInt->setObject(value, 7);
    byInt->setObject(value, "a");
    EXPECT_EQ(byInt->count(), 1u);
    EXPECT_EQ(byInt->objectForKey(7), value);
    EXPECT_EQ(byInt->objectForKey("a"), nullptr);
    byInt->removeObjectForKey("a");
    byInt->removeObjectForKey(7);
    EXPECT_EQ(byInt->count(), 0u);
    drainPool();
}

TEST_F(LegacyContainersTest, LongKeyKeepsItsLastCharactersAndStaysReachable)
{
    auto* dictionary = __Dictionary::create();
    auto* value = __String::create("v");
    std::string key = std::string(44, 'x') + std::string(256, 'k');
    key[44] = 'S'; // first kept character
    dictionary->setObject(value, key);
    ASSERT_EQ(dictionary->count(), 1u);
    const std::string& stored = dictionary->getElements().front()->getStrKey();
    EXPECT_EQ(stored.size(), 256u);
    EXPECT_EQ(stored, key.substr(44));
    // The same long key finds and replaces the entry instead of adding a second one.
    EXPECT_EQ(dictionary->objectForKey(key), value);
    dictionary->setObject(__String::create("w"), key);
    EXPECT_EQ(dictionary->count(), 1u);
    dictionary->removeObjectForKey(key);
    EXPECT_EQ(dictionary->count(), 0u);
    drainPool();
}

TEST_F(LegacyContainersTest, DictionaryRetainsReplacesAndKeepsInsertionOrder)
{
    auto* dictionary = __Dictionary::create();
    auto* value = __String::create("v");
    dictionary->setObject(value, "a");
    int32_t held = value->getReferenceCount();
    dictionary->setObject(value, "a");
    EXPECT_EQ(value->getReferenceCount(), held);

    // The only reference to the old object goes with the replacement, after the new
    // entry is in place.
    bool destroyed = false;
    auto* probe = new Probe(&destroyed);
    dictionary->setObject(probe, "p");
    probe->release();
    EXPECT_FALSE(destroyed);
    dictionary->setObject(__String::create("w"), "b");
    dictionary->setObject(value, "p");
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(dictionary->objectForKey("p"), value);

    std::vector<std::string> keys = dictionary->allKeys();
    EXPECT_EQ(keys, (std::vector<std::string> { "a", "b", "p" }));
    // Even the unchecked insertion never gives a key a second entry.
    dictionary->setObjectUnSafe(__String::create("again"), "b");
    EXPECT_EQ(dictionary->count(), 3u);
    EXPECT_EQ(static_cast<__String*>(dictionary->objectForKey("b"))->getString(), "again");

    dictionary->retain();
    drainPool();
    int32_t before = value->getReferenceCount();
    dictionary->removeObjectForKey("a");
    EXPECT_EQ(value->getReferenceCount(), before - 1);
    dictionary->release(); // the destructor releases the rest
}

TEST_F(LegacyContainersTest, CloneKeepsClonableElementsAndActionsOnly)
{
    auto* dictionary = __Dictionary::create();
    auto* text = __String::create("hello");
    dictionary->setObject(text, "text");
    dictionary->setObject(Node::create(), "node");
    dictionary->setObject(MoveBy::create(1.0f, Vec2(1, 2)), "move");

    __Dictionary* copy = dictionary->clone();
    EXPECT_EQ(copy->getType(), __Dictionary::DictType::STRING_KEY);
    EXPECT_EQ(copy->allKeys(), (std::vector<std::string> { "text", "move" }));
    auto* copiedText = dynamic_cast<__String*>(copy->objectForKey("text"));
    ASSERT_NE(copiedText, nullptr);
    EXPECT_NE(copiedText, text);
    EXPECT_TRUE(copiedText->isEqual(text));
    EXPECT_NE(dynamic_cast<MoveBy*>(copy->objectForKey("move")), nullptr);

    auto* array = __Array::create();
    array->addObject(text);
    array->addObject(Node::create());
    array->addObject(__String::create("second"));
    __Array* arrayCopy = array->clone();
    ASSERT_EQ(arrayCopy->count(), 2u);
    EXPECT_EQ(static_cast<__String*>(arrayCopy->getObjectAtIndex(1))->getString(), "second");
    EXPECT_EQ(__Array::create()->clone()->capacity(), 1u);
    drainPool();
}

TEST_F(LegacyContainersTest, ArrayGrowsByDoublingAndRemovesTheFirstOccurrence)
{
    __Array array;
    array.addObject(__String::create("ignored")); // not initialised: nothing stored
    EXPECT_EQ(array.count(), 0u);
    ASSERT_TRUE(array.init());
    EXPECT_EQ(array.capacity(), 7u);

    auto* first = __String::create("first");
    for (int i = 0; i < 7; ++i) {
        array.addObject(__String::create(std::to_string(i)));
    }
    EXPECT_EQ(array.capacity(), 7u);
    array.addObject(first);
    array.addObject(first);
    EXPECT_EQ(array.capacity(), 14u);
    EXPECT_EQ(array.count(), 9u);

    int32_t held = first->getReferenceCount();
    array.removeObject(first, false);
    EXPECT_EQ(first->getReferenceCount(), held);
    EXPECT_EQ(array.count(), 8u);
    EXPECT_EQ(array.getObjectAtIndex(7), first);
    first->release(); // the reference the array gave up without releasing
    array.removeObject(__String::create("absent"));
    array.removeObject(nullptr);
    EXPECT_EQ(array.count(), 8u);
    drainPool();
}

TEST_F(LegacyContainersTest, StringCompareAndNumbers)
{
    __String abc("abc");
    struct Case {
        const char* other;
        int expected;
    };
    for (const Case& c :
        { Case { "abd", -1 }, Case { "ab", 1 }, Case { "abc", 0 }, Case { "abc\xff", -1 } }) {
        EXPECT_EQ(abc.compare(c.other), c.expected) << c.other;
    }
    EXPECT_EQ(__String("\xe9").compare("e"), 1); // bytes compare as unsigned
    EXPECT_FLOAT_EQ(__String("2.123456789").floatValue(), 2.1234567f);
    EXPECT_EQ(__String("").floatValue(), 0.0f);
    EXPECT_EQ(__String("42").intValue(), 42);
    EXPECT_FALSE(abc.isEqual(nullptr));
}

TEST_F(LegacyContainersTest, VisitorReachesEachContainerClass)
{
    struct Recorder : DataVisitor {
        void visitObject(const Ref*) override { seen += "object "; }
        void visit(const __String* string) override { seen += "string:" + string->getString() + " "; }
        std::string seen;
    } recorder;
    __String("s").acceptVisitor(recorder);
    __Array::create()->acceptVisitor(recorder);
    __Dictionary::create()->acceptVisitor(recorder);
    EXPECT_EQ(recorder.seen, "string:s object object ");
    drainPool();
}

} // namespace
} // namespace kiln
