// The process-wide facade of the game: screen metrics, build mode, start-up of the subsystems,
// the host bridge's common callback, the listener slots screens install, and small text utilities.
#pragma once

#include "engine/base/Types.h"
#include "src/app/GameConstant.h"
#include "src/platform/GameServicesListener.h"
#include "src/platform/StoreReviewPlugin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kyr {
class Node;
class Sprite;
} // namespace kyr

class CommonListener;
class GameCenterListener;
class GameManager;
class SocialShareListener;
class StoreReviewListener;

// Created by the first getInstance (which also runs init) and kept for the whole process.
// The listener slots hold plain pointers that the installing screen owns.
class Game final : public GameServicesListener, public StoreReviewPluginListener {
public:
    // --- Screen metrics (design units; written once when the singleton is constructed) ---
    // The design resolution, 640 x 1024.
    static kyr::Size SCREEN_BASE_SIZE;
    // Visible origin + visible size with the visible height capped at 1136: the top-right corner of the usable area.
    static kyr::Size SCREEN_SIZE;
    // Visible origin + half the capped visible size.
    static kyr::Vec2 SCREEN_CENTER;
    // Frame size of the GL view in device pixels, uncapped.
    static kyr::Size SCREEN_GL_SIZE;

    static constexpr float DESIGN_WIDTH = 640.0f;
    static constexpr float DESIGN_HEIGHT = 1024.0f;
    static constexpr float MAX_VISIBLE_HEIGHT = 1136.0f;

    // --- Lifetime ---
    static Game* getInstance();
    // The singleton when it has been created (also during its init), else null; never creates it. For
    // objects that also live without the facade (the player progress in the simulator and tests).
    [[nodiscard]] static Game* getInstanceIfCreated();
    // Deletes the singleton (not called during a normal run; tests use it to start over).
    static void destroyInstance();
    // Seeds the game's random generator with this value instead of the time when the singleton is
    // constructed (the host's `--seed`). Null goes back to the time.
    static void setStartSeed(std::optional<long> seed);

    // Brings the subsystems up, once; a second call returns at once.
    void init();

    // --- Build mode ---
    void setMode(GameMode value);
    [[nodiscard]] GameMode getMode() const { return mode; }
    // "Cheat", "Debug", "Debug & Cheat", "Hint", "Release", or "Unknown" for any other value. Shown nowhere.
    [[nodiscard]] const std::string& getModeLabel() const { return modeLabel; }
    [[nodiscard]] bool isDebugMode() const;
    [[nodiscard]] bool isCheatMode() const;
    [[nodiscard]] bool isHintMode() const;

    // "cn" for Chinese as used in mainland China, "ja" for Japanese, "en" for everything else.
    [[nodiscard]] std::string getLanguage() const;
    // The same choice from a two-letter language ("ja", "zh", ...) and region ("JP", "CN", "TW", ...).
    [[nodiscard]] static std::string languageCodeFor(const std::string& language, const std::string& region);

    // Kept for the callers' contract; they do nothing.
    void startProcess() {}
    void stopProcess() {}

    // --- Host bridge ---
    // The single receiver of the bridge's common callback: a key containing "GameShare" goes to the
    // social-share listener ("1" = shared), one containing "GameCenter_Rank" to the game-center
    // listener's rank, anything else (or with those listeners unset) to the common listener.
    void onCommonCallback(const std::string& key, const std::string& value);

    // --- Listener slots (null clears; not owned) ---
    void setCommonListener(CommonListener* listener) { commonListener = listener; }
    void setGameCenterListener(GameCenterListener* listener) { gameCenterListener = listener; }
    void setSocialShareListener(SocialShareListener* listener) { socialShareListener = listener; }
    void setStoreReviewListener(StoreReviewListener* listener) { storeReviewListener = listener; }
    [[nodiscard]] SocialShareListener* getSocialShareListener() const { return socialShareListener; }

    // --- Advertisement on screen (set and cleared by the advertising subsystem) ---
    void setShowingAds(bool showing) { showingAds = showing; }
    [[nodiscard]] bool isShowingAds() const { return showingAds; }

    // --- Game services sign-in permission (cleared for the run when the plugin reports status 1002) ---
    void setSignInAllowed(bool allowed) { signInAllowed = allowed; }

    [[nodiscard]] GameManager* getGameManager() const { return gameManager; }

    // --- Text and list utilities (no state of the facade; implemented in GameTextUtils.cpp) ---
    // The pieces between the delimiters; a trailing empty piece is kept; the empty text gives no piece.
    std::vector<std::string> getDelimitedStringList(const std::string& text, const std::string& delimiter);
    // The same pieces through the C atoi rules.
    std::vector<int> getDelimitedIntList(const std::string& text, const std::string& delimiter);
    // The integers in decimal joined by the delimiter.
    std::string getStringFromIntList(const std::vector<int>& list, const std::string& delimiter);
    // The decimal digits with the separator between groups of groupSize digits from the right.
    std::string getNumToCommaString(uint64_t number, int groupSize, const std::string& separator);
    // The local date of now + dayOffset days, "%Y/%m/%d".
    std::string getDateTxt(int dayOffset);
    // Replaces every occurrence of from by to, in place; the search continues after each insertion.
    void replaceAll(std::string& text, const std::string& from, const std::string& to);

    // --- Game services, store review, social login, sharing and the social-media promotion ---
    static constexpr const char* LEADERBOARD_LEVEL_RANKING = "kyr_card_level_ranking";
    // The User-Agent of the game's HTTP requests (registration, cross-promotion, time).
    static constexpr const char* USER_AGENT = "KYRCard";
    static constexpr const char* KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT = "KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT";
    static constexpr const char* KEY_SOCIAL_MEDIA_PROMOTION_TIME = "KEY_SOCIAL_MEDIA_PROMOTION_TIME";

    // Start-up: the three plugins with this facade as their listener; the host's share set-up.
    void initPlatformPlugins();
    void initHostShare();

    void signInGameCenter();
    void signOutGameCenter();
    [[nodiscard]] bool isSignedInGameCenter();
    [[nodiscard]] std::string getGameCenterAccountId();
    [[nodiscard]] std::string getGameCenterAccountInfo(const std::string& field);
    void submitScore(const std::string& name, long score);
    void postLeaderboardScore(const std::string& name, long score);
    void getLeaderboardScore(const std::string& name, int timeSpan, int collectionType);
    void retrieveScore(const std::string& name, int timeSpan, int collectionType);
    void showLeaderboard(const std::string& name, bool all);
    void getLeaderboardRanking(const std::string& name);
    void retrieveRanking(const std::string& name);
    void unlockAchievement(const std::string& name);
    void incrementAchievement(const std::string& name, int steps);
    void showAchievements();

    void review();
    void showReview(bool force);
    void showSignificantEventReview(bool force);
    void logInFacebook();
    void logOutFacebook();
    [[nodiscard]] bool isLoggedInFacebook();

    // Captures the screen into "screenshot.png" and shares it with the text through the target.
    void shareScreenshot(std::string text, ShareTarget target);
    void screenshotCallback(bool succeeded, const std::string& file, ShareTarget target, std::string text);
    // The share text: the message, the share address and the app name as a hashtag, one a line.
    void setGameShareInfo(std::string imagePath, std::string text);
    [[nodiscard]] static std::string formatShareText(const std::string& message, const std::string& url,
                                                     const std::string& appName);
    void share(ShareTarget target);

    // On each return to the foreground: a dialog at most three times, 1, 2 and 3 days apart.
    void showSocialMediaPromotion();

    // --- Plugin events (the facade is the game-services and store-review plugins' listener) ---
    void onConnectionStatusChanged(int status) override;
    void onScoreSubmitted(const std::string& leaderboard, long score) override;
    void onOwnScore(const std::string& leaderboard, long score) override;
    void onPlayerCenteredScores(const std::string& leaderboard, int timeSpan, int collection,
                                const std::string& json) override;
    void onIncrementalAchievementUnlocked(const std::string& achievement) override;
    void onIncrementalAchievementStepped(const std::string& achievement, int steps) override;
    void onAchievementUnlocked(const std::string& achievement) override;
    void onGameSaved(bool succeeded) override;
    void onGameLoaded(const std::string& data, const std::string& error) override;
    void onGameServicesError(const std::string& operation, const std::string& error) override;
    void onReviewRated() override;
    void onReviewDeclined() override;
    void onReviewRemindLater() override;
    void onReviewDisplayed() override;
    void onReviewError() override;

    // --- Card picture helpers (implemented in GameCardHelpers.cpp) ---
    // Draws the sprite through the outline shader (cached as "ShaderOutlineStroke"): its own pixels over a
    // 10-pixel stroke of the colour around them. Without the shader the sprite is left as it was.
    static void addOutline(kyr::Sprite* sprite, const kyr::Color3B& color);
    // Floats a small label from 50 to 30 points below the position (rising) or sinks it from 30 to 50 below,
    // in 0.5 s, fading out over the last 0.2 s, then removes it.
    static void moveUpNode(kyr::Node* node, const kyr::Vec2& position, bool rising);
    static constexpr const char* SHADER_OUTLINE_STROKE = "ShaderOutlineStroke";
    static constexpr const char* OUTLINE_SHADER_FILE = "artworks/Effect/outline.fsh";
    // The full-screen dimmer behind panels, overlays and menu screens. It stays loaded from the splash on
    // (TextureCache::addResidentImage): making room for its 960 x 1280 pixels cost each screen that showed it
    // about 3 ms, in the frame of the tap that opened a panel or a fight.
    static constexpr const char* DIMMER_IMAGE = "Game/UI/bg_black.png";

private:
    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void computeScreenMetrics();

    // (The listener interfaces of the store-review and game-services plugins and the idle-score
    // engine come with their issues.)
    GameManager* gameManager = nullptr;
    bool showingAds = false;
    bool initialized = false;
    GameMode mode = GAME_MODE_UNKNOWN;
    std::string modeLabel;
    CommonListener* commonListener = nullptr;
    GameCenterListener* gameCenterListener = nullptr;
    SocialShareListener* socialShareListener = nullptr;
    StoreReviewListener* storeReviewListener = nullptr;
    bool signInAllowed = true;
};
