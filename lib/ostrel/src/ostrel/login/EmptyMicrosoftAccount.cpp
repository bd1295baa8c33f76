#include "ostrel/login/EmptyMicrosoftAccount.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/storage/IAttrStorage.h"

namespace ostrel {

EmptyMicrosoftAccount::EmptyMicrosoftAccount(
    std::shared_ptr<IDispatcher> mainThreadDispatcher_, std::shared_ptr<IAttrStorage> storage_)
    : mainThreadDispatcher(std::move(mainThreadDispatcher_))
    , storage(std::move(storage_))
{
}

EmptyMicrosoftAccount::~EmptyMicrosoftAccount()
{
    shutdown();
}

void EmptyMicrosoftAccount::onShutdown()
{
    mainThreadDispatcher.reset();
    storage.reset();
}

Petition EmptyMicrosoftAccount::notAvailable(const Completion& completion)
{
    Petition petition;
    petition.setError(Error(kNotAvailable, 0, "MicrosoftAccount"));
    if (completion)
        completion(petition);
    petition.finish();
    return petition;
}

Petition EmptyMicrosoftAccount::login(const std::string&, Completion completion)
{
    return notAvailable(completion);
}

Petition EmptyMicrosoftAccount::logout(Completion completion)
{
    return notAvailable(completion);
}

SignalConnection EmptyMicrosoftAccount::addListener(std::function<void()>)
{
    return SignalConnection();
}

} // namespace ostrel
