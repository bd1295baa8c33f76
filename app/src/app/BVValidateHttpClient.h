#pragma once

#include "ostrel/net/ValidateHttpClient.h"
#include "ostrel/util/AttrDictionary.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace brimvale {

// The game's command client: signs the command packet ("data") with the game's key and
// verifies the backend's answers. A packet whose answer fails verification (471) means
// the client and the backend disagree on the key: the game shows "Incorrect Mac Key"
// and restarts, and records a "message" error event.
//
// The service locator installs the two sinks; the validation sink hands the popup and
// the restart to the main thread itself. requestSync runs on the command queue's worker.
// One 471 must give one popup and one restart: the first 471 raises "validation
// restart pending" and calls the sink; later 471s until the restart clears the flag
// only record their event. The command manager reads the flag and leaves its own
// reset-and-popup reaction out while it is set.
class BVValidateHttpClient : public ostrel::ValidateHttpClient {
public:
    using ValidationErrorSink = std::function<void(const std::string& message, const std::string& title)>;
    using EventSink = std::function<void(const std::string& name, const ostrel::AttrDictionary& params)>;

    static constexpr const char* kValidationMessage = "Mac key received is different than expected";
    static constexpr const char* kValidationTitle = "Incorrect Mac Key";

    BVValidateHttpClient(std::shared_ptr<ostrel::IHttpClient> client, std::string key,
        ValidationErrorSink validationErrorSink, EventSink eventSink);
    ~BVValidateHttpClient() override;

    void requestSync(const ostrel::HttpRequest& request, ostrel::HttpResponse& out) override;

    bool isValidationRestartPending() const { return restartPending.load(); }
    // Called once the restart has happened.
    void clearValidationRestartPending() { restartPending.store(false); }

private:
    ValidationErrorSink validationErrorSink;
    EventSink eventSink;
    std::atomic<bool> restartPending { false };
};

} // namespace brimvale
