#pragma once

#include "ostrel/signal/SignalConnection.h"

#include <functional>
#include <string>

namespace cvmvc {
class Controller;
}

// Queues a popup on the root controller's popup queue, which takes ownership.
using PopupQueueFunction = std::function<void(cvmvc::Controller* popup)>;

// What a feature that is not available does when the player opens it: shows a
// BlockedFeaturePopupController with the localised title and message through the popup
// queue. Nothing waits for the popup, so the connection answered is empty.
ostrel::SignalConnection showBlockedFeaturePopup(
    const std::string& titleTid, const std::string& messageTid, const PopupQueueFunction& queuePopup);
