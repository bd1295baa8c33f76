#include "ostrel/net/CurlHttpClient.h"

#include "ostrel/platform/PlatformNetworkInfo.h"
#include "ostrel/util/Log.h"

#include <curl/curl.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <limits>

namespace ostrel {

namespace {

using Clock = std::chrono::steady_clock;

int32_t clampTo32(int64_t value)
{
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one transfer shares with libcurl's callbacks. Lives inside one perform call.
struct Transfer {
    CURL* handle = nullptr;
    Petition* petition = nullptr;
    const BaseDispatchedHttpClient* client = nullptr;
    const BaseDispatchedHttpClient::ProgressFunction* onProgress = nullptr;
    int64_t delivered = 0;
    uint16_t status = 999;
    // The notice handed to the caller for every chunk: its headers grow as lines arrive,
    // so nothing is copied per chunk.
    HttpResponseProgress notice { 999 };
    Clock::time_point startTime = Clock::now();
    double firstByteTime = 0;

    void deliver(HttpResponseProgress& progress)
    {
        if (delivered == 0 && firstByteTime == 0)
            firstByteTime = std::max(secondsSince(startTime), 1e-9);
        if (progress.finished) {
            progress.setFirstByteTime(firstByteTime);
            progress.setTransferTime(std::max(0.0, secondsSince(startTime) - firstByteTime));
        }
        if (*onProgress)
            (*onProgress)(progress);
    }
};

// Abort check: a cancelled petition or a client being shut down ends the transfer.
int onTransferInfo(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* transfer = static_cast<Transfer*>(data);
    return (transfer->petition->isCancelled() || transfer->client->isShutdown()) ? 1 : 0;
}

size_t onHeaderLine(char* bytes, size_t size, size_t count, void* data)
{
    auto* transfer = static_cast<Transfer*>(data);
    const size_t length = size * count;
    long code = 0;
    if (curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code > 0
        && code <= 0xFFFF)
        transfer->status = static_cast<uint16_t>(code);
    std::pair<std::string, std::string> header;
    if (CurlHttpClient::parseHeaderLine(std::string_view(bytes, length), header))
        transfer->notice.addHeader(header.first, header.second);
    return length;
}

size_t onBodyChunk(char* bytes, size_t size, size_t count, void* data)
{
    auto* transfer = static_cast<Transfer*>(data);
    const size_t length = size * count;
    HttpResponseProgress& notice = transfer->notice;
    notice.setStatus(transfer->status);
    notice.setBody(Data::wrap(bytes, static_cast<uint32_t>(length)));
    notice.offset = clampTo32(transfer->delivered);
    notice.readContentLength();
    transfer->deliver(notice);
    notice.setBody(Data());
    transfer->delivered += static_cast<int64_t>(length);
    return length;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Compresses `body` as a zlib (deflate) or gzip stream at level 9; false on failure.
bool compressBody(const Data& body, int32_t mode, Data& out)
{
    z_stream stream {};
    const int windowBits = mode == 2 ? 15 + 16 : 15;
    if (deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const uLong bound = deflateBound(&stream, body.getSize()) + 32;
    if (bound > std::numeric_limits<uint32_t>::max()) {
        deflateEnd(&stream);
        return false;
    }
    Data compressed(static_cast<uint32_t>(bound));
    stream.next_in = body.getBytes();
    stream.avail_in = body.getSize();
    stream.next_out = compressed.getBytes();
    stream.avail_out = static_cast<uInt>(bound);
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    out = Data(compressed.getBytes(), static_cast<uint32_t>(written));
    return true;
}

// A finished notice for a request refused before libcurl sees it.
void refuse(Transfer& transfer, const HttpRequest& request, uint16_t status, const std::string& why)
{
    HttpResponseProgress notice(status);
    notice.setError(why);
    notice.setUrl(request.getUrl());
    notice.finished = true;
    transfer.deliver(notice);
}

} // namespace

CurlHttpClient::CurlHttpClient(std::shared_ptr<IDispatcher> dispatcher)
    : BaseDispatchedHttpClient(std::move(dispatcher))
{
    globalInit();
}

CurlHttpClient::CurlHttpClient(const std::string& name)
    : BaseDispatchedHttpClient(name, 0, 1)
{
    globalInit();
}

CurlHttpClient::~CurlHttpClient()
{
    // Waits for running transfers before this object's perform goes away.
    shutdown();
}

void CurlHttpClient::globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        std::atexit([] { curl_global_cleanup(); });
    });
}

void CurlHttpClient::setPinnedKey(const void* data, int32_t length)
{
    std::lock_guard lock(settingsMutex);
    if (!data || length <= 0)
        pinnedKey.clear();
    else
        pinnedKey.assign(static_cast<const char*>(data), static_cast<size_t>(length));
}

std::string CurlHttpClient::getPinnedKey() const
{
    std::lock_guard lock(settingsMutex);
    return pinnedKey;
}

void CurlHttpClient::setCaInfoPath(std::string path)
{
    std::lock_guard lock(settingsMutex);
    caInfoPath = std::move(path);
}

std::string CurlHttpClient::getCaInfoPath() const
{
    std::lock_guard lock(settingsMutex);
    return caInfoPath;
}

bool CurlHttpClient::parseHeaderLine(std::string_view line, std::pair<std::string, std::string>& header)
{
    line = trim(line);
    if (line.empty() || line.substr(0, 5) == "HTTP/")
        return false;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view name = trim(line.substr(0, colon));
    if (name.empty())
        return false;
    header.first.assign(name);
    header.second.assign(trim(line.substr(colon + 1)));
    return true;
}

uint16_t CurlHttpClient::mapTransportError(int code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_FAILED_INIT:
    case CURLE_URL_MALFORMAT:
        return 400;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_OUT_OF_MEMORY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
        return 475;
    case CURLE_OPERATION_TIMEDOUT:
        return 408;
    case CURLE_ABORTED_BY_CALLBACK:
        return 409;
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return 476;
    default:
        return static_cast<uint16_t>(600 + code);
    }
}

void CurlHttpClient::perform(
    const HttpRequest& request, Petition& petition, const ProgressFunction& onProgress)
{
    if (isShutdown())
        return;
    Transfer transfer;
    transfer.petition = &petition;
    transfer.client = this;
    transfer.onProgress = &onProgress;

    if (!request.isUrlValid()) {
        OSTREL_LOG_WARNING("[CurlHttpClient] request refused: %s", request.getUrlError().c_str());
        return refuse(transfer, request, 400, request.getUrlError());
    }
    const HttpRequest::Method method = request.getMethod();
    const bool sendsBody
        = method == HttpRequest::POST || method == HttpRequest::PUT || method == HttpRequest::DELETE;
    if (!sendsBody && !request.getBody().isEmpty()) {
        // A body would silently turn the request into a POST.
        OSTREL_LOG_WARNING("[CurlHttpClient] request refused: a GET or HEAD request carries a body");
        return refuse(transfer, request, 400, "GET or HEAD request with a body");
    }

    std::string pins;
    std::string caInfo;
    {
        std::lock_guard lock(settingsMutex);
        pins = pinnedKey;
        caInfo = caInfoPath;
    }

    CURL* handle = curl_easy_init();
    if (!handle)
        return refuse(
            transfer, request, mapTransportError(CURLE_FAILED_INIT), "libcurl could not start a transfer");
    transfer.handle = handle;

    curl_easy_setopt(handle, CURLOPT_URL, request.getUrl().c_str());
    switch (method) {
    case HttpRequest::GET:
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        break;
    case HttpRequest::POST:
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        break;
    case HttpRequest::PUT:
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
        break;
    case HttpRequest::HEAD:
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        break;
    case HttpRequest::DELETE:
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
    }

    // The request's proxy, else the platform's; an empty value also keeps the
    // environment's proxy variables out.
    std::string proxy = request.getProxy();
    if (proxy.empty()) {
        PlatformNetworkInfo networkInfo;
        const std::string host = networkInfo.getProxyHost();
        const int port = networkInfo.getProxyPort();
        if (!host.empty() && port >= 1)
            proxy = host + ":" + std::to_string(port);
    }
    curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));

    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &onTransferInfo);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &onBodyChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);

    // Only the web's own protocols, for the first URL as for redirects: a configured
    // "file://" or "ftp://" address fails as an unsupported protocol.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);

    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caInfo.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caInfo.c_str());
    if (!pins.empty())
        curl_easy_setopt(handle, CURLOPT_PINNEDPUBLICKEY, pins.c_str());

    // Whole seconds only: a time-out below one second means none.
    const long timeout = static_cast<long>(request.getTimeout());
    if (timeout != 0) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);
    }

    HttpRequest::Pairs headers = request.getHeaders();
    Data body = request.getBody();
    const int32_t compression = request.getCompression();
    if ((compression == 1 || compression == 2) && !body.isEmpty()) {
        Data compressed;
        if (compressBody(body, compression, compressed)) {
            body = std::move(compressed);
            headers.emplace_back("Content-Encoding", compression == 2 ? "gzip" : "deflate");
        }
    }
    std::string queryBody;
    if (sendsBody) {
        if (!body.isEmpty()) {
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.getSize()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.getBytes());
        } else if (!request.getQuery().empty()) {
            queryBody = request.getQuery();
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(queryBody.size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, queryBody.c_str());
        } else if (method == HttpRequest::POST) {
            // Without fields libcurl would read the body from stdin.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, 0L);
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
        }
    }

    std::string acceptEncoding = request.getHeader("Accept-Encoding");
    if (acceptEncoding.empty()) {
        acceptEncoding = "gzip";
        headers.emplace_back("Accept-Encoding", acceptEncoding);
    }
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, acceptEncoding.c_str());

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : headers) {
        if (name.empty())
            continue;
        const std::string line = name + ": " + value;
        curl_slist* grown = curl_slist_append(headerList, line.c_str());
        if (grown)
            headerList = grown;
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList);

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = petition.isCancelled() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(handle);
    curl_slist_free_all(headerList);

    HttpResponseProgress& notice = transfer.notice;
    notice.setBody(Data());
    notice.setStatus(transfer.status);
    notice.setUrl(request.getUrl());
    if (result != CURLE_OK) {
        notice.setStatus(mapTransportError(result));
        notice.setError(errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result)));
    }
    char* effectiveUrl = nullptr;
    if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effectiveUrl) == CURLE_OK && effectiveUrl
        && *effectiveUrl)
        notice.setUrl(effectiveUrl);
    curl_off_t downloaded = 0;
    if (curl_easy_getinfo(handle, CURLINFO_SIZE_DOWNLOAD_T, &downloaded) == CURLE_OK)
        notice.setDownloadedBytes(static_cast<double>(downloaded));
    curl_off_t speed = 0;
    if (curl_easy_getinfo(handle, CURLINFO_SPEED_DOWNLOAD_T, &speed) == CURLE_OK)
        notice.setDownloadSpeed(static_cast<double>(speed));
    notice.finished = true;
    notice.offset = clampTo32(transfer.delivered);
    notice.readContentLength();
    transfer.deliver(notice);
    curl_easy_cleanup(handle);
}

} // namespace ostrel
