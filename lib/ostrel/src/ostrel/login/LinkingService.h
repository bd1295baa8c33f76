#pragma once

#include "ostrel/dispatch/Petition.h"
#include "ostrel/login/CorvaneLoginUser.h"
#include "ostrel/login/ICorvaneLoginLink.h"
#include "ostrel/service/Service.h"
#include "ostrel/signal/Signal.h"
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/Error.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ostrel {

class Attr;
class HttpRequest;
class HttpResponse;
class IDispatcher;
class IHttpClient;
class LoginService;
class UserManager;

// What a link answer asks the player to decide, by its HTTP status: 0 nothing, 1 (265),
// 2 (267), 3 (264), 4 (268).
using CorvaneLoginLinkConfirmType = int32_t;
// The player's answer: 0 "cancel", 1 "keep", 2 "change"; other values are sent as "".
enum CorvaneLoginLinkConfirmDecision : int32_t {
    LinkDecisionCancel = 0,
    LinkDecisionKeep = 1,
    LinkDecisionChange = 2
};

// The codes the linking service reports through its error signal.
enum CorvaneLoginError : int32_t {
    LinkConnectFailed = 5,
    LinkRequestFailed = 6,
    LinkConfirmUnreadable = 7,
    LinkMappingFailed = 8,
    LinkInvalidProvider = 14,
    LinkUsersUnreadable = 21,
};

// One registered link and its linking state. Its fields are guarded by the linking
// service's mutex.
struct CorvaneLoginLinkInfo {
    std::unique_ptr<ICorvaneLoginLink> link;
    // The token of a pending confirmation; empty: none pending.
    std::string confirmToken;
    // The fields of the last link answer that asked for confirmation.
    AttrDictionary data;
    // The link's friends as the backend listed them (empty at first).
    AttrList friends;
    bool active = false;
    // Set when a confirmed decision switched the account: the state is handled again
    // once the links are connected.
    bool statePending = false;
    CorvaneLoginLinkConfirmType confirmType = 0;
    int32_t state = LinkNotConnected;

    // Merges `info` into `data`.
    void setUserInfo(const AttrDictionary& info);
};

// Ties the player's backend account to identities at outside providers: connects the
// registered links one after the other, sends the "link", "link/confirm" and
// "link/mapping" requests, turns the link answer's special statuses into a question
// for the player, and turns friends' provider ids into backend users.
//
// Answers arrive on the HTTP threads; handlers, signals, callbacks and the link's
// connect and logout run on the main thread through the dispatcher when there is one.
// The service must be owned by a shared handle; answers that arrive after it is gone or
// shut down are dropped.
class LinkingService : public BaseService<LinkingService>,
                       public std::enable_shared_from_this<LinkingService>,
                       public Service {
public:
    using DecisionCallback = std::function<void(int32_t decision)>;
    using ConfirmHandler = std::function<void(ICorvaneLoginLink& link, CorvaneLoginLinkConfirmType type,
        const AttrDictionary& userInfo, DecisionCallback)>;
    using Callback = std::function<void(Petition&)>;
    using UsersCallback = std::function<void(Petition&, const CorvaneLoginUsers&)>;
    using Mappings = std::vector<CorvaneLoginUserMapping>;

    LinkingService();
    ~LinkingService() override;

    // Wiring, before the first request. The dispatcher is optional.
    void setLoginService(std::shared_ptr<LoginService> value) { loginService = std::move(value); }
    void setUserManager(std::shared_ptr<UserManager> value) { userManager = std::move(value); }
    void setHttpClient(std::shared_ptr<IHttpClient> value) { httpClient = std::move(value); }
    void setMainDispatcher(std::shared_ptr<IDispatcher> value) { mainDispatcher = std::move(value); }
    // Mappings per "link/mapping" request; 0: all in one.
    void setMappingBatchSize(uint32_t value) { mappingBatchSize = value; }

    void addLink(std::unique_ptr<ICorvaneLoginLink> link, bool active);
    // Connects the links in the order they were added; a provider that fails to connect
    // is reported (code 5) and the chain goes on. The callback runs once at the end.
    Petition connectLinks(Petition petition, Callback callback);
    // The newest handler is the one asked.
    void addConfirmHandler(ConfirmHandler handler);
    // Backend users for the mappings, one per mapping, in mapping order.
    Petition requestMappings(Petition petition, Mappings mappings, UsersCallback callback);

    // Main thread: (link, isNew).
    Signal<ICorvaneLoginLink&, bool> linkedSignal;
    Signal<ICorvaneLoginLink&, bool> linkedAfterFriendsSignal;
    // Main thread: (code, error, data).
    Signal<int32_t, const Error&, const Attr&> errorSignal;

    // The users of a mapping answer; a body that is not a JSON list fails `petition`
    // (code 21) and gives none.
    static CorvaneLoginUsers parseLinkedUsers(Petition& petition, const HttpResponse& response);
    // One user per list item: "user_id", "linked_accounts" (provider to id, or to a list
    // of ids) and "data".
    static CorvaneLoginUsers parseUsers(const AttrList& list);
    // Adds "ids" for the page's mappings; false when the page holds none.
    bool addIdsParam(HttpRequest& request, const Mappings& mappings, uint32_t page) const;
    static std::string decisionText(int32_t decision);
    // The link records in the order the links were added: with none, the first; with a
    // record, the one after it. None for an empty list, after the last record and for a
    // record that is not in the list.
    std::shared_ptr<CorvaneLoginLinkInfo> nextLinkInfo(
        const std::shared_ptr<CorvaneLoginLinkInfo>& current) const;
    // The login service's common request data, then its current time-out. The link,
    // unlink and confirmation requests are prepared with it.
    void prepareRequest(HttpRequest& request) const;
    // The answer check of the link requests: false (and the petition failed, the error
    // reported with `code`, or 14 for an unknown provider) when the answer is an error.
    bool checkAnswer(const HttpResponse& response, Petition& petition, int32_t code, const Attr& data);

protected:
    void onShutdown() override;

private:
    using InfoPtr = std::shared_ptr<CorvaneLoginLinkInfo>;
    using MappingsPtr = std::shared_ptr<const Mappings>;

    void runOnMain(std::function<void()> task);
    void processNextLink(const InfoPtr& current, Petition petition, Callback callback);
    void startLink(const InfoPtr& info, Petition petition, Callback callback);
    void onLinkConnected(const InfoPtr& info, Petition& connected, Petition petition, Callback callback);
    void finishLinks(Petition petition, Callback callback);
    void onLinkStateChanged(const InfoPtr& info, int32_t state);
    void sendLinkRequest(const InfoPtr& info, int32_t state);
    void onLinkAnswer(const InfoPtr& info, const HttpResponse& response, Petition& petition);
    void askConfirmation(const InfoPtr& info, CorvaneLoginLinkConfirmType type, const std::string& token,
        const AttrDictionary& userInfo);
    void onConfirmDecision(const InfoPtr& info, const std::string& token, int32_t decision);
    Petition sendConfirmRequest(const std::string& token, int32_t decision, Petition parent);
    void onConfirmAnswer(
        const InfoPtr& info, int32_t decision, const HttpResponse& response, Petition& petition);
    void completeLink(const InfoPtr& info, bool isNew, bool skipFriends);
    void requestMappingPage(const HttpResponse& answer, const MappingsPtr& mappings, uint32_t page,
        Petition petition, UsersCallback callback);
    void finishMappings(Petition petition, const MappingsPtr& mappings, UsersCallback callback);
    void reportLoginError(int32_t code, const Error& error, std::shared_ptr<Attr> data);
    std::shared_ptr<AttrDictionary> copyData(const InfoPtr& info) const;

    std::shared_ptr<LoginService> loginService;
    std::shared_ptr<UserManager> userManager;
    std::shared_ptr<IHttpClient> httpClient;
    std::shared_ptr<IDispatcher> mainDispatcher;
    std::atomic<uint32_t> mappingBatchSize { 0 };

    mutable std::mutex mutex;
    std::vector<InfoPtr> links; // guarded by mutex
    std::deque<ConfirmHandler> confirmHandlers; // guarded by mutex
};

} // namespace ostrel
