#pragma once

#include "ostrel/service/Service.h"
#include "ostrel/tracking/PushTokenNotifier.h"

#include <memory>

namespace ostrel::simplebackend {

class ICommandQueue;

// The push-token notifier's simple-backend channel: the token and whether notifications
// are allowed travel as a "push_enabled" command. An empty token has nothing to report
// and succeeds at once; after shutdown nothing is sent or called.
class PushStateSender : public IPushTokenSender, public Service {
public:
    explicit PushStateSender(std::shared_ptr<ICommandQueue> queue);
    ~PushStateSender() override;

    void send(const std::string& token, const std::string& extra, bool allowNotifications,
        Completion completion) override;

protected:
    void onShutdown() override { queue.reset(); }

private:
    std::shared_ptr<ICommandQueue> queue;
};

} // namespace ostrel::simplebackend
