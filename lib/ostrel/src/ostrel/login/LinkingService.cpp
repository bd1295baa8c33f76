#include "ostrel/login/LinkingService.h"

#include "ostrel/dispatch/IDispatcher.h"
#include "ostrel/login/LoginService.h"
#include "ostrel/login/UserManager.h"
#include "ostrel/net/HttpRequest.h"
#include "ostrel/net/HttpResponse.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/AttrString.h"
#include "ostrel/util/AttrValue.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/RapidJson.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ostrel {

namespace {

constexpr const char* kDomain = "LinkingService";

// The first character that is not white space, or 0.
char firstSignificant(const std::string& text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return c;
    }
    return 0;
}

bool isNumber(const Attr& attr)
{
    if (attr.getType() != AttrType::Value)
        return false;
    const int32_t kind = attr.asValue().getValueType();
    return kind >= AttrValueType::Int && kind <= AttrValueType::Decimal;
}

} // namespace

void CorvaneLoginLinkInfo::setUserInfo(const AttrDictionary& info)
{
    for (const auto& [key, value] : info)
        data.set(key, Attr::clone(*value));
}

LinkingService::LinkingService() = default;

LinkingService::~LinkingService()
{
    shutdown();
}

void LinkingService::onShutdown()
{
    std::lock_guard lock(mutex);
    confirmHandlers.clear();
}

void LinkingService::runOnMain(std::function<void()> task)
{
    if (mainDispatcher) {
        std::weak_ptr<LinkingService> weak = weak_from_this();
        mainDispatcher->dispatch([weak, task = std::move(task)] {
            auto self = weak.lock();
            if (self && !self->isShutdown())
                task();
        });
    } else {
        task();
    }
}

void LinkingService::addLink(std::unique_ptr<ICorvaneLoginLink> link, bool active)
{
    auto info = std::make_shared<CorvaneLoginLinkInfo>();
    info->link = std::move(link);
    info->active = active;
    std::weak_ptr<LinkingService> weak = weak_from_this();
    std::weak_ptr<CorvaneLoginLinkInfo> weakInfo = info;
    info->link->setStateListener([weak, weakInfo](int32_t state) {
        auto self = weak.lock();
        auto linkInfo = weakInfo.lock();
        if (self && linkInfo && !self->isShutdown())
            self->onLinkStateChanged(linkInfo, state);
    });
    std::lock_guard lock(mutex);
    links.push_back(std::move(info));
}

Petition LinkingService::connectLinks(Petition petition, Callback callback)
{
    processNextLink(nullptr, petition, std::move(callback));
    return petition;
}

void LinkingService::addConfirmHandler(ConfirmHandler handler)
{
    std::lock_guard lock(mutex);
    confirmHandlers.push_front(std::move(handler));
}

std::shared_ptr<CorvaneLoginLinkInfo> LinkingService::nextLinkInfo(const InfoPtr& current) const
{
    std::lock_guard lock(mutex);
    if (!current)
        return links.empty() ? nullptr : links.front();
    auto at = std::find(links.begin(), links.end(), current);
    if (at == links.end() || std::next(at) == links.end())
        return nullptr;
    return *std::next(at);
}

void LinkingService::processNextLink(const InfoPtr& current, Petition petition, Callback callback)
{
    const InfoPtr next = nextLinkInfo(current);
    if (next) {
        runOnMain([self = shared_from_this(), next, petition, callback] {
            self->startLink(next, petition, callback);
        });
    } else {
        finishLinks(std::move(petition), std::move(callback));
    }
}

void LinkingService::startLink(const InfoPtr& info, Petition petition, Callback callback)
{
    std::weak_ptr<LinkingService> weak = weak_from_this();
    Petition connecting = info->link->connect([weak, info, petition, callback](Petition& connected) {
        if (auto self = weak.lock())
            self->onLinkConnected(info, connected, petition, callback);
    });
    petition.setChild(connecting);
}

void LinkingService::onLinkConnected(
    const InfoPtr& info, Petition& connected, Petition petition, Callback callback)
{
    if (connected.hasError()) {
        reportLoginError(LinkConnectFailed, connected.getError(),
            std::make_shared<AttrString>(info->link->getProviderName()));
        // One provider that fails does not stop the chain.
        connected.setError(Error());
    }
    processNextLink(info, std::move(petition), std::move(callback));
}

void LinkingService::finishLinks(Petition petition, Callback callback)
{
    std::vector<std::pair<InfoPtr, int32_t>> pending;
    {
        std::lock_guard lock(mutex);
        for (const auto& info : links) {
            if (info->statePending)
                pending.emplace_back(info, info->state);
        }
    }
    for (const auto& [info, state] : pending)
        onLinkStateChanged(info, state);
    if (callback)
        runOnMain([petition, callback]() mutable { callback(petition); });
}

void LinkingService::onLinkStateChanged(const InfoPtr& info, int32_t state)
{
    {
        std::lock_guard lock(mutex);
        info->statePending = false;
        info->state = state;
        if (!info->active)
            return;
    }
    if (state == LinkNotConnected) {
        if (!userManager)
            return;
        std::vector<InfoPtr> registered;
        {
            std::lock_guard lock(mutex);
            registered = links;
        }
        userManager->removeUsers([&](const CorvaneLoginUser& user) {
            return std::none_of(registered.begin(), registered.end(),
                [&](const InfoPtr& other) { return other->link->isFriend(user); });
        });
    } else if (state == LinkConnected) {
        if (!userManager)
            return;
        const CorvaneLoginUser stored = userManager->localUser();
        CorvaneLoginUser withIdentity = stored;
        info->link->writeIdentity(withIdentity);
        if (withIdentity.getMappings() == stored.getMappings())
            completeLink(info, false, false);
        else
            sendLinkRequest(info, state);
    }
}

void LinkingService::prepareRequest(HttpRequest& request) const
{
    if (!loginService)
        return;
    loginService->setupRequest(request);
    request.setTimeout(loginService->currentTimeout());
}

void LinkingService::sendLinkRequest(const InfoPtr& info, int32_t)
{
    if (!httpClient || !loginService)
        return;
    std::map<std::string, std::string> fields;
    info->link->fillRequestFields(fields);
    fields["provider_type"] = info->link->getProviderName();
    HttpRequest request(
        loginService->buildUrl(loginService->requestName(LoginService::Link)), HttpRequest::POST);
    for (const auto& [name, value] : fields)
        request.addParam(name, value);
    prepareRequest(request);
    std::weak_ptr<LinkingService> weak = weak_from_this();
    httpClient->request(request, [weak, info](const HttpResponse& response, Petition& petition) {
        auto self = weak.lock();
        if (self && !self->isShutdown())
            self->onLinkAnswer(info, response, petition);
    });
}

void LinkingService::onLinkAnswer(const InfoPtr& info, const HttpResponse& original, Petition& petition)
{
    HttpResponse response = original;
    CorvaneLoginLinkConfirmType type = 0;
    switch (response.getStatus()) {
    case 265:
        type = 1;
        break;
    case 267:
        type = 2;
        break;
    case 264:
        type = 3;
        break;
    case 268:
        type = 4;
        break;
    case 266:
        response.setStatus(200);
        break;
    default:
        break;
    }
    {
        std::lock_guard lock(mutex);
        info->confirmType = type;
    }
    if (type == 0) {
        if (checkAnswer(response, petition, LinkRequestFailed, *copyData(info)))
            completeLink(info, true, false);
        return;
    }
    AttrDictionary answer;
    JsonAttrParser parser;
    if (!parser.parse(response.getBody(), answer)) {
        const Error error(parser.getError(), LinkConfirmUnreadable, kDomain);
        petition.setError(error);
        reportLoginError(LinkConfirmUnreadable, error, copyData(info));
        return;
    }
    const AttrValue& tokenValue = answer.getValue("confirm_link_token");
    const std::string token
        = tokenValue.getValueType() == AttrValueType::String ? tokenValue.getString() : "";
    if (token.empty()) {
        // Without a token no decision could be matched to this question: nothing is
        // pending.
        const Error error("The link confirmation carries no token.", LinkConfirmUnreadable, kDomain);
        petition.setError(error);
        reportLoginError(LinkConfirmUnreadable, error, copyData(info));
        return;
    }
    AttrDictionary userInfo = answer.getDictionary("user_info");
    {
        std::lock_guard lock(mutex);
        info->confirmToken = token;
        info->setUserInfo(answer);
    }
    runOnMain([self = shared_from_this(), info, type, token, userInfo] {
        self->askConfirmation(info, type, token, userInfo);
    });
}

void LinkingService::askConfirmation(const InfoPtr& info, CorvaneLoginLinkConfirmType type,
    const std::string& token, const AttrDictionary& userInfo)
{
    ConfirmHandler handler;
    {
        std::lock_guard lock(mutex);
        if (!confirmHandlers.empty())
            handler = confirmHandlers.front();
    }
    if (!handler) {
        // Nobody can answer the question: the link is undone at its provider.
        info->link->logout();
        return;
    }
    std::weak_ptr<LinkingService> weak = weak_from_this();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    handler(*info->link, type, userInfo, [weak, info, token, answered](int32_t decision) {
        if (answered->exchange(true))
            return; // only the first decision counts
        auto self = weak.lock();
        if (self && !self->isShutdown())
            self->onConfirmDecision(info, token, decision);
    });
}

void LinkingService::onConfirmDecision(const InfoPtr& info, const std::string& token, int32_t decision)
{
    {
        std::lock_guard lock(mutex);
        if (token.empty() || info->confirmToken != token)
            return; // the question was replaced or answered
    }
    sendConfirmRequest(token, decision, Petition());
}

Petition LinkingService::sendConfirmRequest(const std::string& token, int32_t decision, Petition parent)
{
    if (!httpClient || !loginService)
        return parent;
    InfoPtr info;
    {
        std::lock_guard lock(mutex);
        for (const auto& candidate : links) {
            if (!token.empty() && candidate->confirmToken == token) {
                info = candidate;
                break;
            }
        }
        if (info && info->confirmType == 0)
            return parent;
    }
    HttpRequest request(
        loginService->buildUrl(loginService->requestName(LoginService::LinkConfirm)), HttpRequest::POST);
    prepareRequest(request);
    request.addParam("confirm_link_token", token);
    request.addParam("decision", decisionText(decision));
    std::weak_ptr<LinkingService> weak = weak_from_this();
    Petition sent = httpClient->request(
        request, [weak, info, decision](const HttpResponse& response, Petition& petition) {
            auto self = weak.lock();
            if (self && !self->isShutdown())
                self->onConfirmAnswer(info, decision, response, petition);
        });
    parent.setChild(sent);
    return parent;
}

// Provisional confirm answer handling: "keep" links the identity to the current
// account, "change" moves the device to the other account (the state is handled again
// after the next connection of the links), "cancel" undoes the link at the provider.
void LinkingService::onConfirmAnswer(
    const InfoPtr& info, int32_t decision, const HttpResponse& response, Petition& petition)
{
    if (!info)
        return;
    if (!checkAnswer(response, petition, LinkRequestFailed, *copyData(info)))
        return;
    {
        std::lock_guard lock(mutex);
        info->confirmToken.clear();
        info->confirmType = 0;
        if (decision == LinkDecisionChange)
            info->statePending = true;
    }
    if (decision == LinkDecisionKeep)
        completeLink(info, true, false);
    else if (decision == LinkDecisionChange && loginService)
        loginService->setLinkChange(true, 0);
    else if (decision == LinkDecisionCancel)
        runOnMain([info] { info->link->logout(); });
}

void LinkingService::completeLink(const InfoPtr& info, bool isNew, bool skipFriends)
{
    if (userManager) {
        CorvaneLoginUser local = userManager->localUser();
        info->link->writeIdentity(local);
        userManager->setLocalUser(local);
    }
    auto self = shared_from_this();
    runOnMain([self, info, isNew] { self->linkedSignal.emit(*info->link, isNew); });
    if (skipFriends) {
        runOnMain([self, info, isNew] { self->linkedAfterFriendsSignal.emit(*info->link, isNew); });
        return;
    }
    Mappings friends;
    info->link->appendFriendMappings(friends);
    requestMappings(Petition(), std::move(friends), [self, info, isNew](Petition&, const CorvaneLoginUsers&) {
        self->runOnMain([self, info, isNew] { self->linkedAfterFriendsSignal.emit(*info->link, isNew); });
    });
}

Petition LinkingService::requestMappings(Petition petition, Mappings mappings, UsersCallback callback)
{
    if (mappings.empty()) {
        if (callback && userManager)
            userManager->withUsers([&](const CorvaneLoginUsers& users) { callback(petition, users); });
        else if (callback)
            callback(petition, {});
        return petition;
    }
    requestMappingPage(HttpResponse(200), std::make_shared<const Mappings>(std::move(mappings)), 0, petition,
        std::move(callback));
    return petition;
}

void LinkingService::requestMappingPage(const HttpResponse& answer, const MappingsPtr& mappings,
    uint32_t page, Petition petition, UsersCallback callback)
{
    if (page != 0) {
        AttrDictionary noData;
        checkAnswer(answer, petition, LinkMappingFailed, noData);
        CorvaneLoginUsers users = parseLinkedUsers(petition, answer);
        std::vector<InfoPtr> registered;
        {
            std::lock_guard lock(mutex);
            registered = links;
        }
        for (const auto& info : registered) {
            for (const auto& user : users)
                info->link->completeUser(*user);
        }
        if (userManager && !users.empty())
            userManager->addUsers(users);
    }
    if (!httpClient || !loginService) {
        finishMappings(std::move(petition), mappings, std::move(callback));
        return;
    }
    HttpRequest request(
        loginService->buildUrl(loginService->requestName(LoginService::LinkMapping)), HttpRequest::POST);
    if (!addIdsParam(request, *mappings, page)) {
        finishMappings(std::move(petition), mappings, std::move(callback));
        return;
    }
    prepareRequest(request);
    std::weak_ptr<LinkingService> weak = weak_from_this();
    httpClient->request(
        request, [weak, mappings, page, petition, callback](const HttpResponse& response, Petition&) {
            auto self = weak.lock();
            if (self && !self->isShutdown())
                self->requestMappingPage(response, mappings, page + 1, petition, callback);
        });
}

void LinkingService::finishMappings(Petition petition, const MappingsPtr& mappings, UsersCallback callback)
{
    CorvaneLoginUsers users;
    if (userManager)
        users = userManager->usersForMappings(*mappings);
    if (callback && petition.isPending())
        runOnMain([petition, callback, users]() mutable { callback(petition, users); });
}

bool LinkingService::addIdsParam(HttpRequest& request, const Mappings& mappings, uint32_t page) const
{
    const size_t batch = mappingBatchSize.load();
    size_t begin = 0;
    size_t end = mappings.size();
    if (batch == 0) {
        if (page != 0)
            return false;
    } else {
        begin = static_cast<size_t>(page) * batch;
        end = std::min(mappings.size(), begin + batch);
    }
    if (begin >= mappings.size())
        return false;
    // One list per provider, in the order the providers first appear.
    std::vector<std::pair<std::string, std::vector<const std::string*>>> lists;
    for (size_t i = begin; i < end; ++i) {
        const auto& mapping = mappings[i];
        auto at = std::find_if(
            lists.begin(), lists.end(), [&](const auto& entry) { return entry.first == mapping.provider; });
        if (at == lists.end()) {
            lists.emplace_back(mapping.provider, std::vector<const std::string*> {});
            at = std::prev(lists.end());
        }
        at->second.push_back(&mapping.id);
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [provider, ids] : lists) {
        writer.Key(provider.data(), static_cast<rapidjson::SizeType>(provider.size()));
        writer.StartArray();
        for (const std::string* id : ids)
            writer.String(id->data(), static_cast<rapidjson::SizeType>(id->size()));
        writer.EndArray();
    }
    writer.EndObject();
    request.addParam("ids", std::string(buffer.GetString(), buffer.GetSize()));
    return true;
}

std::string LinkingService::decisionText(int32_t decision)
{
    switch (decision) {
    case LinkDecisionCancel:
        return "cancel";
    case LinkDecisionKeep:
        return "keep";
    case LinkDecisionChange:
        return "change";
    default:
        return "";
    }
}

bool LinkingService::checkAnswer(
    const HttpResponse& response, Petition& petition, int32_t code, const Attr& data)
{
    if (!response.hasError())
        return true;
    const int32_t status = response.getStatus();
    Error error;
    if (status == 503) {
        error = Error("Game is under maintenance.", 24, kDomain);
    } else if (status == 483) {
        error = Error("Link data is invalid.", 10, kDomain);
    } else if (status == 408) {
        error = Error("The http request timed out.", 23, kDomain);
    } else if (LoginService::isTransportFailure(status) || status == 475 || status == 477) {
        error = Error("There was an error with the connection.", 18, kDomain);
    } else {
        std::string message = response.getErrorText();
        int32_t errorCode = status;
        const std::string body = response.getBodyText();
        if (firstSignificant(body) == '{') {
            AttrDictionary answer;
            JsonAttrParser parser;
            if (parser.parse(body, answer)) {
                const Attr& field = answer.get("error");
                if (field.getType() == AttrType::Dictionary) {
                    const AttrValue& text = field.asDictionary().getValue("message");
                    if (text.getValueType() == AttrValueType::String && !text.getString().empty())
                        message = text.getString();
                    const Attr& wireCode = field.asDictionary().get("code");
                    if (isNumber(wireCode))
                        errorCode = wireCode.asValue().toInt();
                } else if (field.getType() == AttrType::Value
                    && field.asValue().getValueType() == AttrValueType::String
                    && !field.asValue().getString().empty()) {
                    message = field.asValue().getString();
                }
            } else {
                errorCode = 25;
            }
        }
        error = Error(message, errorCode, kDomain);
    }
    petition.setError(error);
    const int32_t reported = error.getMessage() == "Invalid provider name" ? LinkInvalidProvider : code;
    reportLoginError(reported, error, std::shared_ptr<Attr>(Attr::clone(data)));
    return false;
}

CorvaneLoginUsers LinkingService::parseLinkedUsers(Petition& petition, const HttpResponse& response)
{
    if (petition.hasError() || response.getBody().isEmpty())
        return {};
    const std::string body = response.getBodyText();
    AttrList list;
    JsonAttrParser parser;
    if (firstSignificant(body) != '[' || !parser.parse(body, list)) {
        const std::string reason
            = parser.getError().empty() ? "The answer is not a list." : parser.getError();
        petition.setError(Error(reason, LinkUsersUnreadable, kDomain));
        return {};
    }
    return parseUsers(list);
}

CorvaneLoginUsers LinkingService::parseUsers(const AttrList& list)
{
    CorvaneLoginUsers users;
    users.reserve(list.size());
    for (const Attr* item : list) {
        const AttrDictionary& entry = item->asDictionary();
        const Attr& id = entry.get("user_id");
        uint64_t userId = 0;
        if (isNumber(id) && id.asValue().toLong() > 0)
            userId = static_cast<uint64_t>(id.asValue().toLong());
        const Attr& data = entry.get("data");
        auto user = std::make_shared<CorvaneLoginUser>(userId, std::vector<CorvaneLoginUserMapping> {},
            data.getType() == AttrType::Dictionary ? data.asDictionary() : AttrDictionary());
        const Attr& accounts = entry.get("linked_accounts");
        if (accounts.getType() != AttrType::Dictionary) {
            users.push_back(std::move(user));
            continue;
        }
        for (const auto& [provider, value] : accounts.asDictionary()) {
            if (value->getType() == AttrType::List) {
                for (const Attr* one : value->asList()) {
                    if (one->getType() == AttrType::Value)
                        user->addMapping({ one->asValue().toString(), provider });
                }
            } else if (value->getType() == AttrType::Value) {
                user->addMapping({ value->asValue().toString(), provider });
            }
        }
        users.push_back(std::move(user));
    }
    return users;
}

void LinkingService::reportLoginError(int32_t code, const Error& error, std::shared_ptr<Attr> data)
{
    if (!data)
        data = std::make_shared<AttrDictionary>();
    runOnMain([self = shared_from_this(), code, error, data] { self->errorSignal.emit(code, error, *data); });
}

std::shared_ptr<AttrDictionary> LinkingService::copyData(const InfoPtr& info) const
{
    std::lock_guard lock(mutex);
    return std::make_shared<AttrDictionary>(info->data);
}

} // namespace ostrel
