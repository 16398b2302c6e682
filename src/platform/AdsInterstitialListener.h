// Receives the host's interstitial advertisement events.
#pragma once

// Lets game code follow an interstitial's life; AdsManager forwards the host's events here after
// updating its own state.
class AdsInterstitialListener {
public:
    virtual ~AdsInterstitialListener() = default;
    virtual void onAdsInterstitialReady() = 0;
    virtual void onAdsInterstitialStarted() = 0;
    virtual void onAdsInterstitialReward() = 0;
    virtual void onAdsInterstitialClosed() = 0;
    virtual void onAdsInterstitialFailed() = 0;
};
