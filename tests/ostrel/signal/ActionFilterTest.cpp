// The view-action filter of controllers and the delivery of listened actions.
#include "ostrel/signal/ActionFilter.h"
#include "ostrel/signal/ActionReceiver.h"
#include "ostrel/signal/SafeActionEmitter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Filter = ostrel::ActionFilter<void>;
using Frame = ostrel::ActionFilterFrame;

namespace RewardsViewActions {
struct RewardsClicked {
    int index = 0;
};
struct RecallClicked { };
} // namespace RewardsViewActions
// Stands for the popup controller's back-key action.
struct NativeBackFakeAction { };

using RewardsViewActions::RecallClicked;
using RewardsViewActions::RewardsClicked;

template <typename T> std::type_index typeOf()
{
    return std::type_index(typeid(T));
}

TEST(ActionFilter, FreshFilterPassesEverythingAndCloseStopsEverything)
{
    Filter filter;
    EXPECT_EQ(filter.frameCount(), 1u);
    EXPECT_TRUE(filter.accepts<RewardsClicked>());
    EXPECT_TRUE(filter.accepts<RecallClicked>());
    EXPECT_TRUE(filter.accepts<NativeBackFakeAction>());

    filter.close();
    EXPECT_FALSE(filter.accepts<RewardsClicked>());
    EXPECT_FALSE(filter.accepts<RecallClicked>());
    EXPECT_FALSE(filter.accepts<NativeBackFakeAction>());
    EXPECT_EQ(filter.top().mode, Frame::ALLOW_LISTED);
    EXPECT_TRUE(filter.top().types.empty());

    filter.open();
    EXPECT_TRUE(filter.accepts<NativeBackFakeAction>());
}

TEST(ActionFilter, TopFrameModes)
{
    struct Case {
        int32_t mode;
        bool passesListed;
        bool passesOther;
    };
    const Case cases[] = {
        { Frame::BLOCK_LISTED, false, true },
        { Frame::ALLOW_LISTED, true, false },
        { 2, false, false },
        { -1, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Filter filter;
        filter.top() = Frame { c.mode, { typeOf<RecallClicked>(), typeOf<RewardsClicked>() } };
        EXPECT_EQ(filter.accepts<RewardsClicked>(), c.passesListed) << "listed second";
        EXPECT_EQ(filter.accepts<RecallClicked>(), c.passesListed);
        EXPECT_EQ(filter.accepts<NativeBackFakeAction>(), c.passesOther);
    }
}

TEST(ActionFilter, OnlyTheTopFrameDecidesAndBlockingFollowsTheMode)
{
    Filter filter;
    filter.block<RewardsClicked>();
    EXPECT_FALSE(filter.accepts<RewardsClicked>());
    filter.pushFrame(Frame { Frame::ALLOW_LISTED, {} });
    filter.allow<NativeBackFakeAction>();
    EXPECT_TRUE(filter.accepts<NativeBackFakeAction>());
    EXPECT_FALSE(filter.accepts<RecallClicked>());
    filter.block<NativeBackFakeAction>();
    EXPECT_FALSE(filter.accepts<NativeBackFakeAction>());

    EXPECT_TRUE(filter.popFrame());
    EXPECT_TRUE(filter.accepts<RecallClicked>());
    EXPECT_FALSE(filter.accepts<RewardsClicked>());
    filter.allow<RewardsClicked>();
    EXPECT_TRUE(filter.accepts<RewardsClicked>());
    EXPECT_FALSE(filter.popFrame()) << "the last frame stays";
    EXPECT_EQ(filter.frameCount(), 1u);
}

class Controller : public ostrel::ActionReceiver { };

TEST(ActionFilter, OnceListenerDeliversOneActionUntilReopened)
{
    Controller controller;
    SafeActionEmitter view;
    std::vector<int> got;
    controller.listen<RewardsClicked>(
        view,
        [&](const RewardsClicked& action, Filter& filter) {
            EXPECT_EQ(&filter, &controller.getActionFilter());
            EXPECT_FALSE(filter.accepts<RewardsClicked>()) << "closed before the handler runs";
            got.push_back(action.index);
        },
        true);
    int recalls = 0;
    controller.listen<RecallClicked>(view, [&](const RecallClicked&, Filter&) { ++recalls; });

    view.emit(RewardsClicked { 1 });
    view.emit(RewardsClicked { 2 });
    view.emit(RecallClicked {});
    EXPECT_EQ(got, std::vector<int> { 1 });
    EXPECT_EQ(recalls, 0) << "a closed filter drops every type";

    controller.getActionFilter().open();
    view.emit(RecallClicked {});
    view.emit(RecallClicked {});
    EXPECT_EQ(recalls, 2) << "without once the filter stays open";
    view.emit(RewardsClicked { 3 });
    EXPECT_EQ(got, (std::vector<int> { 1, 3 }));
}

TEST(ActionFilter, EmptyOnceHandlerStillClosesAndBlockedTypesReachNothing)
{
    Controller controller;
    ostrel::ActionEmitter view;
    controller.listen<RewardsClicked>(view, nullptr, true);
    int recalls = 0;
    controller.listen<RecallClicked>(view, [&](const RecallClicked&, Filter&) { ++recalls; });
    view.emit(RewardsClicked {});
    EXPECT_FALSE(controller.getActionFilter().accepts<RecallClicked>());

    controller.getActionFilter().open();
    controller.getActionFilter().block<RecallClicked>();
    controller.getActionFilter().block<RewardsClicked>();
    view.emit(RecallClicked {});
    EXPECT_EQ(recalls, 0);
    view.emit(RewardsClicked {});
    EXPECT_TRUE(controller.getActionFilter().accepts<NativeBackFakeAction>())
        << "a blocked once listener does not close the filter";
    EXPECT_FALSE(controller.getActionFilter().accepts<RecallClicked>());
}

TEST(ActionFilter, ViewOutlivingItsControllerReachesNothing)
{
    ostrel::ActionEmitter view;
    int calls = 0;
    {
        Controller controller;
        controller.listen<RewardsClicked>(view, [&](const RewardsClicked&, Filter&) { ++calls; });
        view.emit(RewardsClicked {});
    }
    view.emit(RewardsClicked {});
    EXPECT_EQ(calls, 1);
}

TEST(ActionFilter, HandlerMayReplaceItselfOrDestroyTheController)
{
    ostrel::ActionEmitter view;
    auto controller = std::make_unique<Controller>();
    int first = 0, second = 0;
    controller->listen<RewardsClicked>(view, [&](const RewardsClicked& action, Filter& filter) {
        controller->listen<RewardsClicked>(view, [&](const RewardsClicked&, Filter&) { ++second; });
        EXPECT_EQ(action.index, 7) << "the action outlives the replaced handler";
        controller.reset();
        EXPECT_TRUE(filter.accepts<RewardsClicked>()) << "the filter lives until the delivery ends";
        ++first;
    });
    view.emit(RewardsClicked { 7 });
    view.emit(RewardsClicked { 8 });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "its controller is gone";
}

} // namespace
