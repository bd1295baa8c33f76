#include "ostrel/net/ServicesHttpStack.h"

#include "ostrel/net/SetupHttpClient.h"
#include "ostrel/net/ValidateHttpClient.h"

namespace ostrel {

ServicesHttpStack makeServicesHttpStack(std::shared_ptr<IHttpClient> mainTransport,
    std::shared_ptr<IHttpClient> lowPriorityTransport, const ServicesHttpSettings& settings)
{
    std::shared_ptr<IHttpClient> main = std::move(mainTransport);
    if (settings.signBody || settings.validateResponses) {
        auto signing = std::make_shared<ValidateHttpClient>(std::move(main), settings.bootstrapKey);
        signing->setSignBody(settings.signBody);
        signing->setValidateResponses(settings.validateResponses);
        main = std::move(signing);
    }
    ServicesHttpStack stack;
    stack.main = std::make_shared<SetupHttpClient>(std::move(main), makeRequestSetup(settings.setup));
    stack.lowPriority = std::make_shared<SetupHttpClient>(
        std::move(lowPriorityTransport), makeRequestSetup(settings.setup));
    return stack;
}

} // namespace ostrel
