// Social login on the desktop: there is no social account to log in to, so the player stays logged out.
#pragma once

#include "engine/base/Log.h"
#include "src/platform/SocialLoginPlugin.h"

namespace desktop {

class DesktopSocialLogin final : public SocialLoginPlugin {
public:
    void logIn() override { kyr::log("SocialLogin: not available on the desktop"); }
    void logOut() override {}
    bool isLoggedIn() override { return false; }
};

} // namespace desktop
