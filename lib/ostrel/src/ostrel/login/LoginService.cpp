#include "ostrel/login/LoginService.h"

#include "ostrel/service/Hooks.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrValue.h"

namespace ostrel {

LoginService::~LoginService()
{
    shutdown();
}

void LoginService::onShutdown()
{
    hudInputConnection.disconnect();
}

void LoginService::applyLoginAnswer(const AttrDictionary& answer)
{
    banInfo = BanInfo::fromLoginAnswer(answer);
    applyLegalAgreement(answer);
}

void LoginService::applyLegalAgreement(const AttrDictionary& answer)
{
    const AttrDictionary& agreement = answer.getDictionary("legal_agreement");
    const AttrValue& display = agreement.getValue("display");
    if (display.getValueType() != AttrValueType::Bool || !display.toBool())
        return;
    const AttrValue& skippable = agreement.getValue("skippable");
    legalAgreementSkippable = skippable.getValueType() == AttrValueType::Bool && skippable.toBool();
    const AttrValue& age = agreement.getValue("default_age");
    const int32_t kind = age.getValueType();
    legalAgreementDefaultAge = kind >= AttrValueType::Int && kind <= AttrValueType::Decimal ? age.toInt() : 0;
    legalAgreementPending = true;
    hudInputConnection = hudInputSignal.connect([this] { remindLegalAgreement(); }, 0);
}

void LoginService::remindLegalAgreement() const
{
    if (legalAgreementHandled.load())
        return;
    hooks::userAgreement.tryCall(
        legalAgreementSkippable ? UserAgreement::IsSkippable::Yes : UserAgreement::IsSkippable::No,
        legalAgreementDefaultAge);
}

} // namespace ostrel
