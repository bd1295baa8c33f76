#include "ostrel/dispatch/Petition.h"

#include <utility>

namespace ostrel {

Petition::Petition()
    : data(std::make_shared<PetitionData>())
{
}

Petition::Petition(std::shared_ptr<PetitionData> data_)
    : data(std::move(data_))
{
}

bool Petition::cancel()
{
    auto d = data;
    return d ? d->cancel() : false;
}

void Petition::finish()
{
    if (auto d = data)
        d->finish();
}

void Petition::markRunning()
{
    if (auto d = data)
        d->markRunning();
}

void Petition::markIdle()
{
    if (auto d = data)
        d->markIdle();
}

void Petition::setError(const Error& error)
{
    if (auto d = data)
        d->setError(error);
}

Error Petition::getError() const
{
    auto d = data;
    return d ? d->getError() : Error();
}

bool Petition::isPending() const
{
    auto d = data;
    return d && d->isPending();
}

bool Petition::isCancelled() const
{
    auto d = data;
    return d && d->getState() == PetitionData::Cancelled;
}

bool Petition::isOver() const
{
    auto d = data;
    return !d || d->getState() == PetitionData::Finished;
}

int32_t Petition::getState() const
{
    auto d = data;
    return d ? d->getState() : PetitionData::Finished;
}

void Petition::setChild(Petition child)
{
    if (auto d = data)
        d->setChild(child.data);
}

void Petition::reset(bool createNew)
{
    cancel();
    if (createNew)
        data = std::make_shared<PetitionData>();
    else
        data.reset();
}

ScopedPetition::~ScopedPetition()
{
    cancel();
}

ScopedPetition& ScopedPetition::operator=(const Petition& petition)
{
    if (sameAs(petition))
        return *this;
    cancel();
    data = petition.getData();
    return *this;
}

Petition makeShutdownPetition()
{
    Petition petition;
    petition.finish();
    petition.setError(Error("Service shutdown", 0, "Service"));
    return petition;
}

} // namespace ostrel
