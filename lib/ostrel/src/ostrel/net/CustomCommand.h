#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/net/Command.h"

#include <functional>

namespace ostrel {

// A command with callbacks for its answer. The issuer keeps the petition that
// setCallbacks returns (normally in a ScopedPetition): cancelling it, or destroying the
// issuer that holds it, suppresses both callbacks. The callbacks run at most once, on
// the thread that delivers the answer.
class CustomCommand : public Command {
public:
    using ResponseCallback = std::function<void(const AttrDictionary& item)>;
    using ErrorCallback = std::function<void(const AttrDictionary& item, const std::string& error)>;

    CustomCommand(std::string name, bool urgent, bool bypassesHold);

    Petition setCallbacks(ResponseCallback response, ErrorCallback error);
    void onResponse(const AttrDictionary& item, std::string& error) override;
    const Petition& getPetition() const { return petition; }

protected:
    // The error callback when there is an error, else the response callback.
    virtual void handleResult(const AttrDictionary& item, const std::string& error);

private:
    ResponseCallback responseCallback;
    ErrorCallback errorCallback;
    Petition petition;
};

} // namespace ostrel
