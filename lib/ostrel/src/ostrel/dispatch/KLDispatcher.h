#pragma once

#include "ostrel/dispatch/Dispatcher.h"

#include <memory>

namespace ostrel {

// The main-thread dispatcher: work posted from any thread runs on the main thread when
// the frame loop calls update(), once per frame, in dispatch order. Each run takes the
// tasks that were queued when it started; a task queued by a task runs next frame.
class KLDispatcher : public Dispatcher {
public:
    KLDispatcher();
    ~KLDispatcher() override;

    static std::shared_ptr<KLDispatcher> create();
};

} // namespace ostrel
