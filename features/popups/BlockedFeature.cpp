#include "features/popups/BlockedFeature.h"

#include "features/popups/BlockedFeaturePopupController.h"

#include "ostrel/localization/LocalizedString.h"

ostrel::SignalConnection showBlockedFeaturePopup(
    const std::string& titleTid, const std::string& messageTid, const PopupQueueFunction& queuePopup)
{
    if (queuePopup) {
        queuePopup(new BlockedFeaturePopupController(
            ostrel::LocalizedString(titleTid).str(), ostrel::LocalizedString(messageTid).str()));
    }
    return {};
}
