#include "ostrel/simplebackend/PushStateSender.h"

#include "ostrel/simplebackend/CommandQueue.h"

namespace ostrel::simplebackend {

PushStateSender::PushStateSender(std::shared_ptr<ICommandQueue> queue_)
    : queue(std::move(queue_))
{
}

PushStateSender::~PushStateSender()
{
    shutdown();
}

void PushStateSender::send(
    const std::string& token, const std::string&, bool allowNotifications, Completion completion)
{
    if (isShutdown())
        return;
    if (token.empty()) {
        if (completion)
            completion(Error());
        return;
    }
    if (!queue)
        return;
    queue->add(std::make_unique<PushEnabledCommand>(token, allowNotifications),
        [completion = std::move(completion)](const Error& error, const Attr&) {
            if (completion)
                completion(error);
        });
}

} // namespace ostrel::simplebackend
