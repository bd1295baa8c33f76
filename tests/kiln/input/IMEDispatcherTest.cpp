// The text-input handshake: who may attach, who receives text, and what a dying
// delegate leaves behind.
#include "kiln/base/IMEDispatcher.h"
#include "kiln/base/IMEDelegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::IMEDelegate;
using kiln::IMEDispatcher;

// Records every call it receives; its answers to the handshake are set by the test.
class RecordingDelegate : public IMEDelegate {
public:
    bool canAttach = true;
    bool canDetach = true;
    std::vector<std::string> calls;
    std::string text;

protected:
    bool canAttachWithIME() override
    {
        calls.push_back("canAttach");
        return canAttach;
    }
    void didAttachWithIME() override { calls.push_back("didAttach"); }
    bool canDetachWithIME() override
    {
        calls.push_back("canDetach");
        return canDetach;
    }
    void didDetachWithIME() override { calls.push_back("didDetach"); }
    void insertText(const char* bytes, size_t length) override
    {
        calls.push_back("insert");
        text.append(bytes, length);
    }
    void deleteBackward() override { calls.push_back("delete"); }
    void controlKey(int keyCode) override { calls.push_back("control " + std::to_string(keyCode)); }
};

class DefaultDelegate : public IMEDelegate { };

IMEDispatcher* ime()
{
    return IMEDispatcher::sharedDispatcher();
}

TEST(IMEDispatcher, AttachingTheAttachedDelegateAgainCallsNothing)
{
    RecordingDelegate a;
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_EQ(a.calls, (std::vector<std::string> { "canAttach", "didAttach" }));
    a.calls.clear();
    EXPECT_TRUE(a.attachWithIME());
    EXPECT_TRUE(a.calls.empty());
    EXPECT_TRUE(a.detachWithIME());
}

TEST(IMEDispatcher, SwitchNeedsBothSidesAndNotifiesTheOldOneFirst)
{
    RecordingDelegate a;
    RecordingDelegate b;
    ASSERT_TRUE(a.attachWithIME());

    a.canDetach = false;
    a.calls.clear();
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);
    EXPECT_EQ(a.calls, (std::vector<std::string> { "canDetach" }));

    a.canDetach = true;
    b.canAttach = false;
    EXPECT_FALSE(b.attachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);

    b.canAttach = true;
    a.calls.clear();
    b.calls.clear();
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), &b);
    EXPECT_EQ(a.calls, (std::vector<std::string> { "canDetach", "didDetach" }));
    EXPECT_EQ(b.calls, (std::vector<std::string> { "canAttach", "didAttach" }));
    EXPECT_TRUE(b.detachWithIME());
}

TEST(IMEDispatcher, DefaultDelegateNeverAttachesAndRefusedDetachKeepsIt)
{
    DefaultDelegate d;
    EXPECT_FALSE(d.attachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);

    RecordingDelegate a;
    ASSERT_TRUE(a.attachWithIME());
    EXPECT_FALSE(d.detachWithIME()); // not the attached one
    a.canDetach = false;
    EXPECT_FALSE(a.detachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), &a);
    a.canDetach = true;
    EXPECT_TRUE(a.detachWithIME());
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
}

TEST(IMEDispatcher, TextReachesOnlyTheAttachedDelegate)
{
    RecordingDelegate a;
    RecordingDelegate b;
    ime()->dispatchInsertText("x", 1); // nothing attached: dropped
    ASSERT_TRUE(a.attachWithIME());
    a.calls.clear();

    ime()->dispatchInsertText("h\xC3\xA9", 3);
    ime()->dispatchInsertText("ignored", 0);
    ime()->dispatchInsertText(nullptr, 4);
    ime()->dispatchDeleteBackward();
    ime()->dispatchControlKey(26);
    EXPECT_EQ(a.text, "h\xC3\xA9");
    EXPECT_EQ(a.calls, (std::vector<std::string> { "insert", "delete", "control 26" }));
    EXPECT_TRUE(b.calls.empty());
    EXPECT_TRUE(a.detachWithIME());
}

TEST(IMEDispatcher, DestroyedAttachedDelegateLeavesNothingAttached)
{
    auto a = std::make_unique<RecordingDelegate>();
    ASSERT_TRUE(a->attachWithIME());
    a.reset();
    EXPECT_EQ(ime()->getAttachedDelegate(), nullptr);
    ime()->dispatchInsertText("x", 1);
    ime()->dispatchDeleteBackward();

    // A new delegate attaches without any old one to ask.
    RecordingDelegate b;
    EXPECT_TRUE(b.attachWithIME());
    EXPECT_TRUE(b.detachWithIME());
}

TEST(IMEDispatcher, RegistryKeepsOneEntryAndIgnoresStrangers)
{
    RecordingDelegate a;
    ime()->addDelegate(&a);
    ime()->removeDelegate(&a);
    EXPECT_FALSE(ime()->isDelegateRegistered(&a));
    // Unregistered delegates cannot attach; null and unknown delegates are ignored.
    EXPECT_FALSE(ime()->attachDelegateWithIME(&a));
    EXPECT_FALSE(ime()->attachDelegateWithIME(nullptr));
    ime()->addDelegate(nullptr);
    ime()->removeDelegate(nullptr);
    ime()->removeDelegate(&a);
    ime()->addDelegate(&a);
    EXPECT_TRUE(ime()->isDelegateRegistered(&a));
}

} // namespace
