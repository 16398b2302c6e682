// Told the outcome of a share started through `Game` (the host reports it as the "GameShare" callback).
#pragma once

// Installed with Game::setSocialShareListener (not owned) by a screen before it starts a share.
class SocialShareListener {
public:
    virtual ~SocialShareListener() = default;
    virtual void onSocialShareSuccess() = 0;
    virtual void onSocialShareFailed() = 0;
};
