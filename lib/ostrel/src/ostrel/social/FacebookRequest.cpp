#include "ostrel/social/FacebookRequest.h"

namespace ostrel {

std::string FacebookAppRequest::getFilterName() const
{
    switch (filter) {
    case FilterAppUsers:
        return "app_users";
    case FilterAppNonUsers:
        return "app_non_users";
    default:
        return {};
    }
}

} // namespace ostrel
