/*
 * Downloads one body into memory over libcurl, within a time limit and a size cap. The request is
 * set up from the limits, the proxy variables and the optional CA file, and libcurl then hands
 * each received piece to a callback that gathers it. The caller gets the whole body or nothing,
 * never a part.
 */
#include "platform/updates/fetch.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform::updates {

namespace {

struct Body {
    std::string bytes;
    std::size_t max_bytes;
    bool too_long { false };
};

std::size_t append(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& body = *static_cast<Body*>(user);
    std::size_t const n = size * count;
    // The stored size never exceeds the cap, so the subtraction cannot wrap. With a cap of 10 and
    // 8 bytes held, a piece of 2 still fits, while one of 3 is refused whole and nothing of it is
    // kept.
    if (n > body.max_bytes - body.bytes.size()) {
        body.too_long = true;
        return 0; // stops the transfer
    }
    body.bytes.append(data, n);
    return n;
}

char const* first_set(std::function<char const*(char const*)> const& getenv, std::initializer_list<char const*> names)
{
    // A variable that is set but empty counts as unset, so the search goes on to the next name.
    for (char const* name : names)
        if (char const* value = getenv(name); value && *value)
            return value;
    return nullptr;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}

Proxy proxy_from_environment(std::function<char const*(char const*)> const& getenv)
{
    Proxy proxy;
    if (char const* p = first_set(getenv, { "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "http_proxy", "HTTP_PROXY" }))
        proxy.address = p;
    if (char const* n = first_set(getenv, { "no_proxy", "NO_PROXY" }))
        proxy.no_proxy = n;
    return proxy;
}

std::optional<std::string> fetch(std::string const& url, FetchLimits const& limits, std::string const& ca_file)
{
    static std::once_flag init;
    // Checks can run on several threads at once, so the global setup of libcurl is guarded to run
    // once per process.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return std::nullopt;
    CURL* c = curl.get();
    Body body { {}, limits.max_bytes };
    std::unique_ptr<curl_slist, ListDeleter> headers;
    // libcurl keeps a pointer to this list and does not copy it, so the list has to live until the
    // transfer is over.
    if (limits.accept_json)
        headers.reset(curl_slist_append(nullptr, "Accept: application/json"));
    auto const proxy = proxy_from_environment([](char const* name) { return std::getenv(name); });

    // The first option that libcurl refuses ends the chain, and no request is sent with a partial
    // setup. The signal option matters because this runs off the main thread. The size option can
    // refuse a body by its announced length, while the callback counts what really arrives. The
    // proxy strings are set even when empty: an empty one switches the proxy off, where an unset
    // one would let libcurl read the environment by its own rules.
    bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limits.total.count())) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.max_bytes)) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_WRITEDATA, &body) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_PROXY, proxy.address.c_str()) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_NOPROXY, proxy.no_proxy.c_str()) == CURLE_OK;
    if (ok && limits.connect)
        ok = curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connect->count())) == CURLE_OK;
    if (ok && headers)
        ok = curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
    // Clearing the CA folder as well makes the given file replace the system's certificates
    // instead of adding to them.
    if (ok && !ca_file.empty())
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str()) == CURLE_OK && curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    if (!ok || curl_easy_perform(c) != CURLE_OK || body.too_long)
        return std::nullopt;
    return std::move(body.bytes);
}

}
