// Device registration with the maker's registration service, once per launch.
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace kyr {
class HttpClient;
class HttpResponse;
} // namespace kyr

// A reference-counted singleton. The service's address and its Basic-authorization user name and
// password are deployment settings ("registration.host", "registration.user", "registration.password");
// with no address set no request is made. The credentials are never logged.
class QUARN final : public kyr::Ref {
public:
    static constexpr const char* PATH = "/quarn/post/post_android.php";
    static constexpr const char* KEY_DEVICE_ID = "device_id";

    static QUARN* getInstance();
    // Drops the process's reference (tests, shutdown); a request in flight keeps its object until its answer, and
    // the next getInstance makes a fresh one.
    static void destroyInstance();
    ~QUARN() override;

    // Sends the registration request; nothing while one is in flight.
    void logIn();
    void onHttpRequestCompleted(kyr::HttpClient* client, kyr::HttpResponse* response);

    // The form body the next request would post (tests and diagnostics; holds no secret).
    [[nodiscard]] std::string buildRequestBody() const;
    [[nodiscard]] bool isRequesting() const { return requesting; }
    [[nodiscard]] bool isRegistered() const { return registered; }

private:
    QUARN() = default;

    bool requesting = false;
    bool registered = false;
};
