// libcurl is loaded when the first transfer is prepared, not when the program starts: with
// it come some twenty libraries (TLS, Kerberos, LDAP, SSH …) whose loading and relocation
// every start would pay, although most sessions send no mail and make no backup. The
// functions below carry libcurl's names, so the code using it stays as it is, and forward
// to the library once it is loaded.
#include "net/curlLaden.h"

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

using AnyFunction = void (*)();

// The load outcome plus one pointer per forwarded libcurl function. geladen becomes true only when
// dlopen succeeded and every symbol resolved, so a wrapper that checks geladen never calls through
// a null pointer.
struct Curl
{
    bool geladen = false;
    QString fehler;
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    // These two are variadic, so their pointer types are written out; the wrappers below pass
    // exactly one value to each.
    CURLcode (*easySetopt)(CURL *, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL *, CURLINFO, ...) = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_mime_init) mimeInit = nullptr;
    decltype(&curl_mime_free) mimeFree = nullptr;
    decltype(&curl_mime_addpart) mimeAddpart = nullptr;
    decltype(&curl_mime_data) mimeData = nullptr;
    decltype(&curl_mime_filename) mimeFilename = nullptr;
    decltype(&curl_mime_type) mimeType = nullptr;
    decltype(&curl_mime_encoder) mimeEncoder = nullptr;
    decltype(&curl_mime_headers) mimeHeaders = nullptr;
};

// Stores the lookup result in target either way. Only the first missing name is kept in fehler, so
// the message names the earliest gap.
template<typename F>
bool symbol(void *lib, const char *name, F &target, QString &fehler)
{
    target = reinterpret_cast<F>(dlsym(lib, name));
    if (!target && fehler.isEmpty())
        fehler = QString::fromLatin1(name) + QStringLiteral(" fehlt");
    return target != nullptr;
}

// The single Curl, filled lazily. The first caller of any wrapper or of curlLadeFehler runs dlopen
// and every lookup while other threads wait. Every later call returns the same object, loaded or
// not, and a failed load is never retried.
const Curl &curl()
{
    static Curl c;
    static std::once_flag once;
    std::call_once(once, []() {
        // RTLD_NOW resolves libcurl's dependencies at once, so a missing one fails here with
        // dlerror's text; RTLD_LOCAL keeps libcurl's names out of the global lookup.
        void *lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            // geladen stays false, and curlLadeFehler returns dlerror's text.
            c.fehler = QString::fromLocal8Bit(dlerror());
            return;
        }
        QString &f = c.fehler;
        // Each lookup call comes before "&& ok", so every name is tried even after one has failed,
        // and ok ends up false if any one is missing.
        bool ok = symbol(lib, "curl_global_init", c.globalInit, f);
        ok = symbol(lib, "curl_easy_init", c.easyInit, f) && ok;
        ok = symbol(lib, "curl_easy_cleanup", c.easyCleanup, f) && ok;
        ok = symbol(lib, "curl_easy_setopt", c.easySetopt, f) && ok;
        ok = symbol(lib, "curl_easy_getinfo", c.easyGetinfo, f) && ok;
        ok = symbol(lib, "curl_easy_perform", c.easyPerform, f) && ok;
        ok = symbol(lib, "curl_easy_strerror", c.easyStrerror, f) && ok;
        ok = symbol(lib, "curl_slist_append", c.slistAppend, f) && ok;
        ok = symbol(lib, "curl_slist_free_all", c.slistFreeAll, f) && ok;
        ok = symbol(lib, "curl_mime_init", c.mimeInit, f) && ok;
        ok = symbol(lib, "curl_mime_free", c.mimeFree, f) && ok;
        ok = symbol(lib, "curl_mime_addpart", c.mimeAddpart, f) && ok;
        ok = symbol(lib, "curl_mime_data", c.mimeData, f) && ok;
        ok = symbol(lib, "curl_mime_filename", c.mimeFilename, f) && ok;
        ok = symbol(lib, "curl_mime_type", c.mimeType, f) && ok;
        ok = symbol(lib, "curl_mime_encoder", c.mimeEncoder, f) && ok;
        ok = symbol(lib, "curl_mime_headers", c.mimeHeaders, f) && ok;
        // A library too old for one of them is not used at all; it stays loaded, as
        // unloading what may have started threads is not safe.
        c.geladen = ok;
    });
    return c;
}

} // namespace

namespace net {

QString curlLadeFehler()
{
    const Curl &c = curl();
    // A failed load with no recorded reason still gets a text, because callers read an empty
    // result as loaded.
    return c.geladen ? QString() : (c.fehler.isEmpty() ? QStringLiteral("unbekannter Fehler") : c.fehler);
}

} // namespace net

// The names in brackets: the library's header makes some of them macros that check types.
extern "C" {

// Each wrapper loads libcurl on first use. When the library could not be loaded, it does not call
// through and instead returns CURLE_FAILED_INIT, null or nothing.
CURLcode(curl_global_init)(long flags)
{
    const Curl &c = curl();
    return c.geladen ? c.globalInit(flags) : CURLE_FAILED_INIT;
}

CURL *(curl_easy_init)(void)
{
    const Curl &c = curl();
    return c.geladen ? c.easyInit() : nullptr;
}

void(curl_easy_cleanup)(CURL *handle)
{
    const Curl &c = curl();
    if (c.geladen)
        c.easyCleanup(handle);
}

CURLcode(curl_easy_setopt)(CURL *handle, CURLoption option, ...)
{
    const Curl &c = curl();
    if (!c.geladen)
        return CURLE_FAILED_INIT;
    // The value's type follows from the option's number range, as libcurl reads it.
    va_list args;
    va_start(args, option);
    CURLcode r;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        r = c.easySetopt(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        r = c.easySetopt(handle, option, va_arg(args, void *));
    else if (option < CURLOPTTYPE_OFF_T)
        r = c.easySetopt(handle, option, va_arg(args, AnyFunction));
    else if (option < CURLOPTTYPE_BLOB)
        r = c.easySetopt(handle, option, va_arg(args, curl_off_t));
    else
        r = c.easySetopt(handle, option, va_arg(args, void *));
    va_end(args);
    return r;
}

CURLcode(curl_easy_getinfo)(CURL *handle, CURLINFO info, ...)
{
    const Curl &c = curl();
    if (!c.geladen)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    // Every CURLINFO result comes back through a pointer, so a single void * is forwarded,
    // whatever is asked.
    void *ziel = va_arg(args, void *);
    va_end(args);
    return c.easyGetinfo(handle, info, ziel);
}

CURLcode(curl_easy_perform)(CURL *handle)
{
    const Curl &c = curl();
    return c.geladen ? c.easyPerform(handle) : CURLE_FAILED_INIT;
}

const char *(curl_easy_strerror)(CURLcode code)
{
    const Curl &c = curl();
    // Never null, so CurlHandle::bibliothekText still gets a text when the library is missing.
    return c.geladen ? c.easyStrerror(code) : "libcurl nicht geladen";
}

struct curl_slist *(curl_slist_append)(struct curl_slist *list, const char *text)
{
    const Curl &c = curl();
    // A null list from here looks the same as libcurl's own allocation failure.
    return c.geladen ? c.slistAppend(list, text) : nullptr;
}

void(curl_slist_free_all)(struct curl_slist *list)
{
    const Curl &c = curl();
    if (c.geladen)
        c.slistFreeAll(list);
}

curl_mime *(curl_mime_init)(CURL *handle)
{
    const Curl &c = curl();
    return c.geladen ? c.mimeInit(handle) : nullptr;
}

void(curl_mime_free)(curl_mime *mime)
{
    const Curl &c = curl();
    if (c.geladen)
        c.mimeFree(mime);
}

curl_mimepart *(curl_mime_addpart)(curl_mime *mime)
{
    const Curl &c = curl();
    return c.geladen ? c.mimeAddpart(mime) : nullptr;
}

CURLcode(curl_mime_data)(curl_mimepart *part, const char *data, size_t size)
{
    const Curl &c = curl();
    return c.geladen ? c.mimeData(part, data, size) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_filename)(curl_mimepart *part, const char *name)
{
    const Curl &c = curl();
    return c.geladen ? c.mimeFilename(part, name) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_type)(curl_mimepart *part, const char *type)
{
    const Curl &c = curl();
    return c.geladen ? c.mimeType(part, type) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_encoder)(curl_mimepart *part, const char *encoding)
{
    const Curl &c = curl();
    return c.geladen ? c.mimeEncoder(part, encoding) : CURLE_FAILED_INIT;
}

CURLcode(curl_mime_headers)(curl_mimepart *part, struct curl_slist *headers, int take_ownership)
{
    const Curl &c = curl();
    // take_ownership is forwarded as given: the part frees headers only when it is nonzero.
    return c.geladen ? c.mimeHeaders(part, headers, take_ownership) : CURLE_FAILED_INIT;
}

} // extern "C"
