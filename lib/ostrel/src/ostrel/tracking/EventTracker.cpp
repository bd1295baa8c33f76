#include "ostrel/tracking/EventTracker.h"

#include "ostrel/crash/CrashReporterManager.h"
#include "ostrel/net/IHttpClient.h"
#include "ostrel/platform/IDeviceInfo.h"
#include "ostrel/service/CurrentTime.h"
#include "ostrel/service/Hooks.h"
#include "ostrel/service/Services.h"
#include "ostrel/signal/GlobalSignals.h"
#include "ostrel/util/AttrList.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <algorithm>

namespace ostrel {

namespace {

// The hooks are the application's; before login the user and session hooks may not be
// installed yet, which reads as "nobody" here.
std::string hookText(const Hook<std::string>& hook)
{
    return hook.tryGet().value_or(std::string());
}

} // namespace

EventTracker::EventTracker() = default;

EventTracker::~EventTracker()
{
    shutdown();
}

const std::set<std::string>& EventTracker::unauthorizedEvents()
{
    static const std::set<std::string> names
        = { "game.open", "errors.mobile_crash_triggered", "errors.sync", "errors.login_error",
              "errors.websocket_error", "game.user_recovery", "errors.user_recovery", "errors.localization",
              "errors.keychain", "client_performance.http_request", "client_performance.stats" };
    return names;
}

void EventTracker::init(std::shared_ptr<Scheduler> scheduler_, std::shared_ptr<IDeviceInfo> deviceInfo_,
    std::shared_ptr<simplebackend::CommandQueue> commandQueue_,
    std::shared_ptr<IDispatcher> mainThreadDispatcher_, std::shared_ptr<IHttpClient> client_)
{
    scheduler = std::move(scheduler_);
    deviceInfo = std::move(deviceInfo_);
    commandQueue = std::move(commandQueue_);
    mainThreadDispatcher = std::move(mainThreadDispatcher_);
    client = std::move(client_);
    ready = client != nullptr;
    answerState.start(getCurrentTime());
    mapShownConnection = gameStartedSignal.connect([this] { answerState.onMapShown(getCurrentTime()); }, 0);
}

void EventTracker::track(const std::string& name, const AttrDictionary& data,
    std::function<void(const Error&)> completion, bool keepOnFailure)
{
    auto event = std::make_shared<TrackedEvent>();
    event->name = name;
    event->timestamp = hooks::now.tryGet().value_or(0);
    event->data = data;
    event->keepOnFailure = keepOnFailure;
    event->completion = std::move(completion);
    std::lock_guard lock(mutex);
    pending.push_back(std::move(event));
}

void EventTracker::flushPending(bool authorized, std::function<void()> onDone)
{
    if (!ready || isShutdown()) {
        if (onDone)
            onDone();
        return;
    }
    auto events = std::make_unique<AttrList>();
    std::vector<std::shared_ptr<TrackedEvent>> taken;
    {
        std::lock_guard lock(mutex);
        inFlight.clear();
        const auto& beforeLogin = unauthorizedEvents();
        for (const auto& event : pending) {
            const bool mayTravelBeforeLogin = beforeLogin.count(event->name) != 0;
            if (authorized == mayTravelBeforeLogin)
                continue;
            inFlight.push_back(event);
            taken.push_back(event);
            if (authorized && event->number == -1)
                event->number = nextNumber++;
            event->petition.markRunning();
            if (event->attempts > 0)
                --event->attempts;
            events->push(new AttrDictionary(event->toDictionary()));
        }
    }
    if (events->size() == 0) {
        if (onDone)
            onDone();
        return;
    }
    AttrDictionary batch;
    auto* common = new AttrDictionary();
    common->setString("plat", deviceInfo ? deviceInfo->getPlatform() : std::string());
    common->setString("store", deviceInfo ? deviceInfo->getPlatformStore() : std::string());
    std::string version;
    if (deviceInfo)
        version = deviceInfo->getAppInfo().getVersion() + "-" + deviceInfo->getAppInfo().getVersionCode();
    common->setString("ver", version);
    common->setLong("ts", hooks::now.tryGet().value_or(0));
    addClientInfo(*common);
    batch.set("common", common);
    batch.set("events", events.release());
    post(batch, authorized, std::move(taken), std::move(onDone));
}

void EventTracker::postBatch(const AttrDictionary& batch, bool authorized, std::function<void()> onDone)
{
    std::vector<std::shared_ptr<TrackedEvent>> sent;
    {
        std::lock_guard lock(mutex);
        sent = inFlight;
    }
    post(batch, authorized, std::move(sent), std::move(onDone));
}

void EventTracker::post(const AttrDictionary& batch, bool authorized,
    std::vector<std::shared_ptr<TrackedEvent>> sent, std::function<void()> onDone)
{
    std::string json;
    JsonAttrSerializer serializer;
    if (!client || !serializer.serialize(batch, json)) {
        if (onDone)
            onDone();
        return;
    }
    HttpRequest request(Services::buildUrl(authorized ? "/track" : "/unauthorized/track"), HttpRequest::POST,
        { { "Content-Type", "application/json" }, { "Accept", "application/json" } });
    request.setTimeout(timeout);
    request.addParam("platform", deviceInfo ? deviceInfo->getPlatform() : std::string());
    request.addParam("platform_store", deviceInfo ? deviceInfo->getPlatformStore() : std::string());
    request.addParam("user_id", hookText(hooks::userId));
    request.addParam("session_id", hookText(hooks::sessionId));
    if (requestPreparation)
        requestPreparation(request);
    request.setBody(Data(json));

    Petition own;
    {
        std::lock_guard lock(mutex);
        batchPetition = own;
    }
    own.markRunning();
    std::weak_ptr<EventTracker> weak = weak_from_this();
    own.setChild(client->request(request,
        [weak, own, sent = std::move(sent), onDone = std::move(onDone)](
            const HttpResponse& response, Petition&) {
            auto tracker = weak.lock();
            if (!tracker || !own.isPending())
                return;
            if (tracker->answerHandler)
                tracker->answerHandler(*tracker, sent, response);
            else
                tracker->handleAnswer(sent, response);
            Petition finished = own;
            finished.finish();
            if (onDone)
                onDone();
        }));
}

void EventTracker::addClientInfo(AttrDictionary& common)
{
    if (common.get("client").getType() != AttrType::Dictionary)
        common.set("client", new AttrDictionary());
    AttrDictionary& clientBlock = common.getDictionary("client");
    auto* mobile = new AttrDictionary();
    std::string uid;
    std::string adid;
    if (deviceInfo) {
        uid = deviceInfo->getDeviceUid();
        adid = deviceInfo->getAdvertisingId();
    }
    mobile->setString("uid", uid);
    mobile->setString("device", deviceInfo ? deviceInfo->getDeviceModel() : std::string());
    mobile->setString("language", deviceInfo ? deviceInfo->getAppInfo().getLanguage() : std::string());
    mobile->setString("country", deviceInfo ? deviceInfo->getAppInfo().getCountry() : std::string());
    mobile->setString("adid", adid);
    mobile->setBool("adid_enabled", !adid.empty());
    mobile->setString("vid", uid);
    mobile->setBool("rooted", deviceInfo ? deviceInfo->isRooted() : false);
    mobile->setString("os", deviceInfo ? deviceInfo->getOSVersion() : std::string());
    mobile->setString("network_connection",
        deviceInfo ? CrashReporterManager::connectionTypeName(deviceInfo->getNetworkInfo().getReachability())
                   : std::string());
    clientBlock.set("mobile", mobile);
}

AttrDictionary EventTracker::makeOrderData(const PurchaseOrder& purchase)
{
    AttrDictionary data(purchase.parameters);
    auto* order = new AttrDictionary();
    order->setString("transaction_id", purchase.transactionId);
    order->setString("product_id", purchase.productId);
    order->setString("payment_provider", purchase.paymentProvider);
    order->setLong("amount_gross", purchase.amountGross);
    order->setString("offer", purchase.offer);
    order->setString("resource_type", purchase.resourceType);
    order->setLong("resource_amount", purchase.resourceAmount);
    order->setString("client_uid", purchase.clientUid);
    data.set("order", order);
    return data;
}

void EventTracker::addOrderError(AttrDictionary& data, const PurchaseOrder& purchase)
{
    if (data.get("order").getType() != AttrType::Dictionary)
        data.set("order", new AttrDictionary());
    data.getDictionary("order").setString("error_type", purchase.errorType);
}

void EventTracker::handleAnswer(
    const std::vector<std::shared_ptr<TrackedEvent>>& events, const HttpResponse& response)
{
    std::vector<std::shared_ptr<TrackedEvent>> batch = events;
    answerState.handleAnswer(batch, response, getCurrentTime(), pending, mutex);
}

void EventTracker::complete(const std::vector<std::shared_ptr<TrackedEvent>>& events, const Error& error)
{
    std::vector<std::shared_ptr<TrackedEvent>> done;
    {
        std::lock_guard lock(mutex);
        for (const auto& event : events) {
            auto found = std::find(pending.begin(), pending.end(), event);
            if (found == pending.end())
                continue;
            pending.erase(found);
            done.push_back(event);
        }
    }
    // Completions may track again: they run outside the lock.
    for (const auto& event : done) {
        if (error.isError())
            event->petition.setError(error);
        event->petition.finish();
        if (event->completion)
            event->completion(error);
    }
}

size_t EventTracker::pendingCount() const
{
    std::lock_guard lock(mutex);
    return pending.size();
}

int32_t EventTracker::getNextNumber() const
{
    std::lock_guard lock(mutex);
    return nextNumber;
}

void EventTracker::onShutdown()
{
    Petition current;
    {
        std::lock_guard lock(mutex);
        current = batchPetition;
        batchPetition = Petition::none();
    }
    current.cancel();
    mapShownConnection.disconnect();
    client.reset();
    ready = false;
}

} // namespace ostrel
