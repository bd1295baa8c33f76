#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ostrel {

// One frame of an action filter: which view-action types may reach a controller.
struct ActionFilterFrame {
    // Every action passes except the listed types.
    static constexpr int32_t BLOCK_LISTED = 0;
    // Only the listed types pass.
    static constexpr int32_t ALLOW_LISTED = 1;

    int32_t mode = BLOCK_LISTED;
    std::vector<std::type_index> types;
};

template <typename Context = void> class ActionFilter;

// The gate in front of a controller's view-action handlers: a stack of frames of which
// only the top one decides. A new filter lets every action through; a handler usually
// closes it while its action runs (so that a second tap is dropped) and the owner opens it
// again when the action has finished. The stack never becomes empty. Main thread only.
template <> class ActionFilter<void> {
public:
    ActionFilter() { frames.push_back(std::make_unique<ActionFilterFrame>()); }
    ActionFilter(const ActionFilter&) = delete;
    ActionFilter& operator=(const ActionFilter&) = delete;

    template <typename Action> bool accepts() const { return accepts(std::type_index(typeid(Action))); }

    bool accepts(std::type_index type) const
    {
        const ActionFilterFrame& frame = top();
        bool listed = false;
        for (const std::type_index& listedType : frame.types) {
            if (listedType == type) {
                listed = true;
                break;
            }
        }
        if (frame.mode == ActionFilterFrame::BLOCK_LISTED)
            return !listed;
        if (frame.mode == ActionFilterFrame::ALLOW_LISTED)
            return listed;
        return false;
    }

    // Nothing passes until the frames change again.
    void close() { top() = ActionFilterFrame { ActionFilterFrame::ALLOW_LISTED, {} }; }
    // Everything passes again.
    void open() { top() = ActionFilterFrame { ActionFilterFrame::BLOCK_LISTED, {} }; }

    // Stops the type in the top frame, whatever its mode.
    template <typename Action> void block() { setPasses(std::type_index(typeid(Action)), false); }
    // Lets the type through the top frame again, whatever its mode.
    template <typename Action> void allow() { setPasses(std::type_index(typeid(Action)), true); }

    // A frame over the current one, for a stretch (a popup on screen) that filters apart
    // from it; popFrame returns to the frame below. The last frame is never popped.
    void pushFrame(ActionFilterFrame frame)
    {
        frames.push_back(std::make_unique<ActionFilterFrame>(std::move(frame)));
    }
    bool popFrame()
    {
        if (frames.size() <= 1)
            return false;
        frames.pop_back();
        return true;
    }
    size_t frameCount() const { return frames.size(); }
    const ActionFilterFrame& top() const { return *frames.back(); }
    ActionFilterFrame& top() { return *frames.back(); }

private:
    void setPasses(std::type_index type, bool passes)
    {
        ActionFilterFrame& frame = top();
        // A listed type passes in an allow-list frame and is stopped in a block-list one.
        const bool wantListed = (frame.mode == ActionFilterFrame::ALLOW_LISTED) == passes;
        auto& types = frame.types;
        for (auto it = types.begin(); it != types.end(); ++it) {
            if (*it != type)
                continue;
            if (!wantListed)
                types.erase(it);
            return;
        }
        if (wantListed)
            types.push_back(type);
    }

    std::deque<std::unique_ptr<ActionFilterFrame>> frames;
};

} // namespace ostrel
