#include "ostrel/social/SocialAnswer.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/util/JsonAttrParser.h"

namespace ostrel {

SocialAnswer SocialAnswer::fromResponse(const HttpResponse& response)
{
    SocialAnswer answer;
    if (response.hasError())
        answer.error = Error(response.getErrorText(), response.getStatus(), "Facebook");
    JsonAttrParser parser;
    if (!parser.parse(response.getBody(), answer.data))
        answer.data.clear();
    return answer;
}

void deliverSocialAnswer(const HttpResponse& response, Petition petition,
    const std::shared_ptr<IDispatcher>& mainDispatcher, SocialAnswerCallback callback)
{
    if (!callback || !petition.isPending())
        return;
    auto answer = std::make_shared<SocialAnswer>(SocialAnswer::fromResponse(response));
    auto deliver = [answer, petition, callback = std::move(callback)]() mutable {
        if (petition.isPending())
            callback(petition, answer->error, answer->data);
    };
    if (mainDispatcher)
        mainDispatcher->dispatch(std::move(deliver));
    else
        deliver();
}

} // namespace ostrel
