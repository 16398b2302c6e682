// Told the player's answer to the store-review prompt.
#pragma once

// Installed with Game::setStoreReviewListener (not owned).
class StoreReviewListener {
public:
    virtual ~StoreReviewListener() = default;
    // The player rated the game.
    virtual void onStoreReviewRated() = 0;
    // The player declined or postponed.
    virtual void onStoreReviewDeclined() = 0;
};
