// Receives the host's video advertisement events.
#pragma once

// Lets game code follow a video; AdsManager relays the host's events here after updating its own
// state.
class AdsVideoListener {
public:
    virtual ~AdsVideoListener() = default;
    virtual void onAdsVideoReady() = 0;
    virtual void onAdsVideoStarted() = 0;
    virtual void onAdsVideoReward() = 0;
    virtual void onAdsVideoClosed() = 0;
    virtual void onAdsVideoFailed() = 0;
};
