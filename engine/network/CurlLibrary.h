// libcurl, loaded when the HTTP client is first made rather than when the game starts. Its dependencies (TLS,
// Kerberos, LDAP, SSH) are among the heaviest of the process, and the launch sends no request.
#pragma once

#include <curl/curl.h>

namespace kyr {

class SharedLibrary;

// The library's functions the client calls. Each is named here once: a member `easy_init` is `curl_easy_init`.
// clang-format off
#define KYR_CURL_FUNCTIONS(F) \
    F(global_init) F(multi_init) F(multi_cleanup) F(multi_add_handle) F(multi_remove_handle) \
    F(multi_perform) F(multi_info_read) F(multi_poll) F(multi_wakeup) F(multi_strerror) \
    F(easy_init) F(easy_cleanup) F(easy_setopt) F(easy_getinfo) F(easy_strerror) F(slist_append) \
    F(slist_free_all)
// clang-format on

struct CurlLibrary {
    // Taken by address, the names are not the checking macros curl defines for direct calls.
#define KYR_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    KYR_CURL_FUNCTIONS(KYR_CURL_MEMBER)
#undef KYR_CURL_MEMBER

    // Loads the library once, from any thread; nullptr (logged) when it or one of the functions is missing.
    static const CurlLibrary* get();
    bool bindAll(SharedLibrary& library);
};

} // namespace kyr
