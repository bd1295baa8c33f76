#include "ostrel/service/Hooks.h"

namespace ostrel::hooks {

Hook<std::string> userId("userId");
Hook<std::string> sessionId("sessionId");
Hook<std::string> baseUrl("baseUrl");
Hook<int64_t> now("now");
Hook<int64_t> clockHook("clockHook");
CallHook<void(const std::string&)> playSoundHook("playSoundHook");
Hook<int32_t> playerLevel("playerLevel");
Hook<std::string> playerName("playerName");
Hook<std::vector<std::shared_ptr<IPurchaseProduct>>> purchaseProducts("purchaseProducts");
CallHook<int32_t(const std::string&, const std::string&)> canLoadVideo("canLoadVideo");
CallHook<void()> alertAction("alertAction");
CallHook<void(UserAgreement::IsSkippable, int32_t)> userAgreement("userAgreement");

} // namespace ostrel::hooks
