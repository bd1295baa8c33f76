#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Error.h"

#include <functional>
#include <memory>

namespace ostrel {

class IDispatcher;

// The social-network bridge's reading of an HTTP answer: a failed answer gives the
// error (its error text, its HTTP status, "Facebook"); the body is read as JSON into
// the dictionary, and a body that does not read leaves it empty without an error.
struct SocialAnswer {
    Error error;
    AttrDictionary data;

    static SocialAnswer fromResponse(const HttpResponse& response);
};

using SocialAnswerCallback = std::function<void(Petition&, const Error&, const AttrDictionary&)>;

// Hands the converted answer to the callback while `petition` is still pending: through
// the main-thread dispatcher when there is one (checked again when the task runs),
// otherwise at once.
void deliverSocialAnswer(const HttpResponse& response, Petition petition,
    const std::shared_ptr<IDispatcher>& mainDispatcher, SocialAnswerCallback callback);

} // namespace ostrel
