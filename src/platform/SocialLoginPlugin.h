// The social-login plugin. Installed by the host (not owned); with none the player is never logged in.
#pragma once

class SocialLoginPlugin {
public:
    virtual ~SocialLoginPlugin() = default;
    static SocialLoginPlugin* getInstance() { return instance(); }
    static void setInstance(SocialLoginPlugin* plugin) { instance() = plugin; }

    virtual void logIn() = 0;
    virtual void logOut() = 0;
    [[nodiscard]] virtual bool isLoggedIn() = 0;

private:
    static SocialLoginPlugin*& instance() {
        static SocialLoginPlugin* installed = nullptr;
        return installed;
    }
};
