/*
 * Fills the table of libcurl functions by chaining one bind per listed name with &&, so the first
 * failure ends it.
 */
#include "engine/network/CurlLibrary.h"

#include "engine/base/SharedLibrary.h"

namespace kyr {

const CurlLibrary* CurlLibrary::get() {
    return SharedLibrary::loadTable<CurlLibrary>("HttpClient: libcurl", {KYR_CURL_SONAME});
}

bool CurlLibrary::bindAll(SharedLibrary& library) {
#define KYR_CURL_BIND(name) &&library.bind(name, "curl_" #name)
    return true KYR_CURL_FUNCTIONS(KYR_CURL_BIND);
#undef KYR_CURL_BIND
}

} // namespace kyr
