// The tower battle screen after a battle: boss stories and rewards, the renewal of a skill, the chance revive,
// the continue, arrival at the next stage with a new card, the end of the run with its new-record cut-in and
// card packs, leaving, and sharing with its rewards.
#include "src/scenes/BattleScene.h"

#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Animation.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextLabel.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/Button.h"
#include "src/app/Game.h"
#include "src/app/GameRandom.h"
#include "src/audio/AudioManager.h"
#include "src/battle/BattleCard.h"
#include "src/battle/BattleTowerManager.h"
#include "src/data/BattleFloorStoryManager.h"
#include "src/data/Card.h"
#include "src/data/CardData.h"
#include "src/data/GameManager.h"
#include "src/platform/AdsManager.h"
#include "src/scenes/LoadingScene.h"
#include "src/scenes/ScreenFit.h"
#include "src/ui/CardImage.h"
#include "src/ui/MenuNavigator.h"
#include "src/ui/SmartText.h"
#include "src/ui/TapImage.h"
#include "src/ui/UIHeaderBattleNode.h"
#include "src/ui/popups/UIDrawCardNode.h"
#include "src/ui/popups/UIPopupBattleContinuePage.h"
#include "src/ui/popups/UIPopupBattleRevivePage.h"
#include "src/ui/popups/UIPopupRewardPage.h"
#include "src/ui/popups/UIStoryDialogNode.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* REVIVE_OFFER_SOUND = "sounds/NSE-S391-142.mp3";
constexpr const char* BOSS_REWARD_SOUND = "sounds/NSE-S421-098.mp3";
constexpr const char* NEW_CARD_SOUND = "sounds/NSE-S441-054.mp3";
constexpr const char* NEW_RECORD_SOUND = "sounds/SUB-MIX1-649.mp3";
constexpr const char* PRICE_DIGITS = "Game/UI/number/num_price_off.png";
constexpr int DIGIT_WIDTH = 24;
constexpr int DIGIT_HEIGHT = 28;
constexpr int DIGIT_START = 44;

// The revived deck is drawn as copies of the cards in a row, spaced 215 apart about the centre.
// The copies scale down from the full card picture, so scale and spacing have to be changed
// together or neighbours overlap or drift apart.
constexpr float REVIVE_COPY_SCALE = 0.35f;
constexpr float REVIVE_COPY_SPACING = 215.0f;
// How long the two revive overlays stay up. It has to outlast the effect played inside them, which
// starts at 0.5 s and runs 8 x 0.075 = 0.6 s, ending at 1.1 s; the remaining 0.7 s shows the
// finished state.
constexpr float REVIVE_SECONDS = 1.8f;
constexpr int REBORN_FRAMES = 8;
constexpr float REBORN_FRAME_SECONDS = 0.075f;
// Shared by the copies in the reward overlays and by the real skill button in renewSkillButton, so
// changing it for the copies also resizes a renewed button in the battle group.
constexpr float SKILL_COPY_SCALE = 0.8f;
constexpr float SKILL_COPY_SPACING = 190.0f;
constexpr float BOSS_REWARD_ABOVE_CENTER = 120.0f;
constexpr float REWARD_ICON_SCALE = 0.5f;
constexpr float NEW_CARD_NAME_SIZE = 30.0f;
constexpr float NEW_CARD_NAME_WIDTH = 290.0f;
constexpr float NEW_CARD_SCALE = 0.66f;
constexpr float END_PANEL_ABOVE_CENTER = 80.0f;
constexpr float END_TEXT_SIZE = 30.0f;
constexpr float END_COUNT_SIZE = 35.0f;
constexpr float END_ICON_HEIGHT = 65.0f;
constexpr float NEW_RECORD_ABOVE_CENTER = 100.0f;
constexpr float NEW_RECORD_FONT_SIZE = 40.0f;
constexpr float NEW_RECORD_ICON_SPACING = 96.0f;
// Gap between the lower edge of the home button and the tutorial arrow, measured before the end
// group's scale is applied; endGame multiplies it by that scale.
constexpr float TUTORIAL_POINTER_BELOW_HOME = 40.0f;
constexpr uint8_t DIM_OPACITY = 150;

// Offsets are from the middle of the screen, with positive dy going up, which is why the constants
// named ABOVE_CENTER are passed in unchanged.
kyr::Vec2 centre(float dx, float dy) {
    return Game::SCREEN_CENTER + kyr::Vec2(dx, dy);
}

// The name is a link between two methods: showBossReward creates the group under it and
// storyDoneRewardGiftBtnCallback finds the group again by it to add the skill copies.
constexpr const char* BOSS_REWARD_CONTENT_NAME = "bossRewardContent";

// A group in overlay (z-order 1) for what the overlay lays out about the centre: shrunk about it on a short screen,
// as the main battle group is, so that it stays below the header and lines up with that group.
kyr::Node* addFittedContent(kyr::Node* overlay, const char* name) {
    kyr::Node* content = kyr::Node::create();
    content->setName(name);
    ScreenFit::fitToScreen(content);
    overlay->addChild(content, 1);
    return content;
}

// The pattern has to hold exactly one integer conversion, since one int is passed to snprintf. For
// example "effect_reborn_%02d.png" with 3 gives "effect_reborn_03.png", and "%d%%" with 45 gives
// "45%". The result is cut at 127 characters, which is ample for the short frame names and labels
// used here.
std::string format(const char* pattern, int value) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A frame missing from the cache gives an empty sprite instead of null, so callers position, scale
// and attach the result without a check. Code that divides by the sprite's size still has to allow
// for a size of 0, as addCountRow does.
kyr::Sprite* frameSprite(const std::string& frame) {
    kyr::Sprite* sprite = kyr::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : kyr::Sprite::create();
}

// Takes the scene's pointer by reference and clears it at once, even though a UICustomPage is
// given SLIDE_SECONDS to shrink away. The field can therefore hold the next popup while the old
// one is still leaving. Other nodes are removed directly, and a null pointer passes through both
// branches unchanged.
void closePopup(kyr::Node*& popup) {
    if (auto* page = dynamic_cast<UICustomPage*>(popup))
        page->hideByScale(false, true, BattleScene::SLIDE_SECONDS);
    else if (popup)
        popup->removeFromParent();
    popup = nullptr;
}

// An icon scaled to a height with "x N" in bold beside it, centred on the position.
void addCountRow(kyr::Node* parent, const char* frame, int count, const kyr::Vec2& position) {
    kyr::Sprite* icon = frameSprite(frame);
    const float h = icon->getContentSize().height;
    // The guard covers the empty sprite frameSprite returns for a missing frame. Otherwise the
    // icon is brought to 65 high whatever its picture: one 130 high gets a scale of 0.5.
    if (h > 0)
        icon->setScale(END_ICON_HEIGHT / h);
    icon->setPosition(position - kyr::Vec2(60.0f, 0));
    parent->addChild(icon, 2);
    if (auto* label = kyr::TextLabel::create(format("x %d", count), GAME_FONT_2, END_COUNT_SIZE)) {
        label->enableBold();
        label->setTextColor(kyr::Color4B(0, 0, 0, 255));
        // Anchored at its left edge, so a longer count grows to the right and away from the icon,
        // whose centre lies 40 further left.
        label->setAnchorPoint(kyr::Vec2(0, 0.5f));
        label->setPosition(position - kyr::Vec2(20.0f, 0));
        parent->addChild(label, 2);
    }
}

} // namespace

void BattleScene::addDimLayer(kyr::Node* overlay) {
    if (auto* dim = kyr::Sprite::create("Game/bg/bg_black.png")) {
        dim->setName("dimLayer");
        dim->setPosition(Game::SCREEN_CENTER);
        // The scale multiplies the picture's own size, so even a single-pixel picture would cover
        // twice the screen each way; being centred, it then also reaches past the edges. It goes
        // in at z 0, under the content the callers add from z 1 up.
        dim->setScale(2 * Game::SCREEN_SIZE.width, 2 * Game::SCREEN_SIZE.height);
        dim->setOpacity(DIM_OPACITY);
        overlay->addChild(dim, 0);
    }
}

// --- After a win ---

void BattleScene::battleWinBtnCallback(kyr::Ref* sender) {
    const int stage = towerManager->getCurrStage();
    if (sender) {
        AudioManager::getInstance()->playSfx(TAP_SOUND, false);
        // The floor's rewards do not depend on the story being shown: when canShowAfterStory
        // refuses, the story's end callback is called directly and still credits the packs and
        // coins. The tutorial skips boss handling altogether.
        if (!battleTutorial && storyManager->isBossFloor(stage)) {
            if (storyManager->canShowAfterStory(stage))
                showStory(stage, false);
            else
                storyDoneBtnCallback(nullptr, false);
            return;
        }
    }
    if (resultNode) {
        // Hidden now and taken down in the next frame: this one builds what comes next.
        resultNode->setVisible(false);
        resultNode->runAction(
            kyr::Sequence::create(kyr::DelayTime::create(NEXT_FRAME_DELAY), kyr::RemoveSelf::create()));
        // Cleared now, though the node lives on until its delayed removal, so that nothing later
        // takes the outgoing overlay for a current one.
        resultNode = nullptr;
        resultTextFrame = nullptr;
    }
    // The header counts up from the next frame as well.
    scheduleOnce([this, gift = towerManager->getTotalGift()](float) { headerNode->addGift(gift); }, NEXT_FRAME_DELAY,
                 "countGift");
    // The offer is made while the rules still stand on the stage just won. Each way out of the
    // popup ends in towerManager->goToNextStage() followed by the scene's goToNextStage(): closing
    // it does so at once, while a revive does so when its animation ends.
    if (towerManager->canReviveCard()) {
        AudioManager::getInstance()->playSfx(REVIVE_OFFER_SOUND, false);
        mainNode->setVisible(false);
        openRevivePopup();
        return;
    }
    towerManager->goToNextStage();
    goToNextStage();
}

// The popup is given the price and the player's coins to work with, and its three callbacks are
// close, pay with coins and watch a video. If it cannot be made, the run goes on as if the offer
// had been declined, because the main group is already hidden and nothing else would move the
// screen forward.
void BattleScene::openRevivePopup() {
    UIPopupBattleRevivePage* page = UIPopupBattleRevivePage::create(
        [this](kyr::Ref* s) { reviveCloseBtnCallback(s); }, [this](kyr::Ref* s) { reviveConfirmBuyBtnCallback(s); },
        [this](kyr::Ref* s) { reviveConfirmVideoBtnCallback(s); }, towerManager->getReviveRequiredCoin(),
        gameManager->getCoin());
    if (!page) {
        kyr::log("BattleScene: the revive popup could not be made; moving on");
        towerManager->goToNextStage();
        goToNextStage();
        return;
    }
    openPopup(page, REVIVE_POPUP_NAME, POPUP_Z);
    revivePopup = page;
}

void BattleScene::reviveCloseBtnCallback(kyr::Ref*) {
    closePopup(revivePopup);
    towerManager->goToNextStage();
    goToNextStage();
}

void BattleScene::reviveConfirmBuyBtnCallback(kyr::Ref*) {
    closePopup(revivePopup);
    // The price is asked for before useRevive changes the rules, so the sum taken matches the
    // offer that was on the screen. useRevive is told true for a revive paid with coins and false
    // for the video.
    gameManager->addCoin(-towerManager->getReviveRequiredCoin());
    towerManager->useRevive(true);
    showReviveCardAnimation();
}

void BattleScene::reviveConfirmVideoBtnCallback(kyr::Ref*) {
    closePopup(revivePopup);
    towerManager->useRevive(false);
    showReviveCardAnimation();
}

// Adds a hidden sprite that waits for the delay, plays its frames once in 8 x 0.075 = 0.6 s and
// removes itself, so callers keep no pointer to it. Callers time their own change to the middle of
// the effect: a start at 0.5 s goes with a swap at 0.8 s, and one at 0.3 s with a swap at 0.6 s.
void BattleScene::playRebornEffect(kyr::Node* parent, const kyr::Vec2& position, float delay) {
    kyr::Sprite* effect = frameSprite("effect_reborn_01.png");
    effect->setName("rebornEffect");
    effect->setPosition(position);
    effect->setVisible(false);
    parent->addChild(effect, 50);
    kyr::Animation* animation = kyr::Animation::create();
    for (int frame = 1; frame <= REBORN_FRAMES; ++frame) {
        // A frame missing from the cache is left out, which shortens the animation instead of
        // stopping it.
        if (kyr::SpriteFrame* sf =
                kyr::SpriteFrameCache::getInstance()->getSpriteFrameByName(format("effect_reborn_%02d.png", frame)))
            animation->addSpriteFrame(sf);
    }
    animation->setDelayPerUnit(REBORN_FRAME_SECONDS);
    effect->runAction(kyr::Sequence::create(kyr::DelayTime::create(delay), kyr::Show::create(),
                                            kyr::Animate::create(animation), kyr::RemoveSelf::create()));
}

// Call it after useRevive and before the deck slots are refreshed: it finds the revived card by
// comparing the rules, already updated, with the slot pictures, which still show the old state. It
// brings the real slots up to date behind the overlay and then moves the run on by itself after
// 1.8 s.
void BattleScene::showReviveCardAnimation() {
    AudioManager::getInstance()->playSfx(REVIVE_SOUND, false);
    kyr::Node* overlay = addOverlay(REVIVE_NODE_NAME, OVERLAY_Z);
    addDimLayer(overlay);
    kyr::Sprite* panel = frameSprite("bg_select.png");
    panel->setPosition(Game::SCREEN_CENTER);
    overlay->addChild(panel, 1);
    kyr::Sprite* caption = frameSprite("txt_revive.png");
    caption->setPosition(centre(0, 130.0f));
    overlay->addChild(caption, 2);
    for (int slot = 0; slot < towerManager->getTotalCard(); ++slot) {
        BattleCard* card = towerManager->getBattleCard(slot);
        const auto at = static_cast<size_t>(slot);
        // The revived card is usable again but its slot still shows it lost.
        const bool revived = card->canUse() && !slotImages[at]->isActivated();
        CardImage* copy = CardImage::create(card->getCard(), false);
        copy->setCardImageType(GameConstant::CARD_IMAGE_CARD);
        copy->setScale(REVIVE_COPY_SCALE);
        // The revived card's copy starts out looking lost, so that the switch 0.8 s later, halfway
        // through the effect, can be seen.
        copy->setIsActivated(card->canUse() && !revived);
        // Slot 1 sits in the centre: slots 0, 1 and 2 give offsets of -215, 0 and 215.
        const kyr::Vec2 place = centre((static_cast<float>(slot) - 1.0f) * REVIVE_COPY_SPACING, 0);
        copy->setPosition(place);
        overlay->addChild(copy, 3);
        if (!revived)
            continue;
        // From here the slot's picture counts as activated, so a second pass of the comparison
        // above would no longer report this card as revived.
        slotBtns[at]->setEnabled(true);
        slotImages[at]->setIsActivated(true);
        refreshDeckSlot(slot);
        playRebornEffect(overlay, place, 0.5f);
        copy->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.8f),
                                              kyr::CallFunc::create([copy] { copy->setIsActivated(true); })));
    }
    // The rules advance before the scene does, as goToNextStage reads the new stage from them.
    // RemoveSelf comes last, so the overlay stays up while the next screen is being built.
    overlay->runAction(kyr::Sequence::create(kyr::DelayTime::create(REVIVE_SECONDS), kyr::CallFunc::create([this] {
                                                 towerManager->goToNextStage();
                                                 goToNextStage();
                                             }),
                                             kyr::RemoveSelf::create()));
}

// --- Boss-floor stories and rewards ---

void BattleScene::showStory(int stage, bool before) {
    // A floor without lines ends its story inside create (the callback has then already moved the screen on).
    auto done = std::make_shared<bool>(false);
    UIStoryDialogNode* dialog =
        UIStoryDialogNode::create(storyManager->getStoryList(stage, before), [this, before, done](kyr::Ref* sender) {
            *done = true;
            storyDoneBtnCallback(sender, before);
        });
    if (!dialog || dialog->isFinished()) {
        // Calls the end callback just once: a dialog that finished inside create has set the flag
        // already, whereas a null dialog that called nothing still needs the push, or the run
        // would stop here.
        if (!*done) {
            kyr::log("BattleScene: no story dialog for stage %d; skipped", stage);
            storyDoneBtnCallback(nullptr, before);
        }
        return;
    }
    dialog->setName(STORY_NAME);
    dialog->setPosition(Game::SCREEN_CENTER);
    addChild(dialog, POPUP_Z);
    storyDialog = dialog;
}

void BattleScene::storyDoneBtnCallback(kyr::Ref*, bool before) {
    if (storyDialog) {
        storyDialog->removeFromParent();
        storyDialog = nullptr;
    }
    const int stage = towerManager->getCurrStage();
    if (before) {
        // Before the fight: the floor is recorded as told and the card choice slides in. The
        // blocker lasts 0.6 s, exactly the 0.3 s wait plus the 0.3 s slide, so the slots cannot be
        // tapped while moving. Keep the three times in step.
        storyManager->setBeforeStoryFloor(stage);
        showStageBlocker(STAGE_BLOCK_SECONDS);
        // Drops any move still running, which would otherwise pull the group to a different place
        // at the same time.
        selectNode->stopAllActions();
        selectNode->runAction(kyr::Sequence::create(kyr::DelayTime::create(SLIDE_SECONDS),
                                                    kyr::MoveTo::create(SLIDE_SECONDS, selectNodePosition)));
        return;
    }
    storyManager->setAfterStoryFloor(stage);
    // After the win the packs and coins go into the run's totals held by the tower rules, not to
    // the player yet; payGiftsAndDrawPacks pays those totals at the end of the run. The stage read
    // above is still the boss floor, because the rules advance only after the rewards are closed.
    towerManager->addGiftCardPack(storyManager->getRewardCardPack(stage));
    towerManager->addGiftCoin(storyManager->getRewardCoin(stage));
    showBossReward();
}

// First half of the reward overlay: it shows the packs and coins and waits for a tap, which leads
// to storyDoneRewardGiftBtnCallback and, if a skill can be renewed, to the second half in the same
// overlay. The amounts are for display; storyDoneBtnCallback has already added them to the totals.
void BattleScene::showBossReward() {
    const int stage = towerManager->getCurrStage();
    AudioManager::getInstance()->playSfx(BOSS_REWARD_SOUND, false);
    bossRewardNode = addOverlay(BOSS_REWARD_NAME, OVERLAY_Z + 10);
    addDimLayer(bossRewardNode);
    kyr::Sprite* panel = frameSprite("bg_boss_reward.png");
    panel->setPosition(centre(0, BOSS_REWARD_ABOVE_CENTER));
    addFittedContent(bossRewardNode, BOSS_REWARD_CONTENT_NAME)->addChild(panel, 1);
    const kyr::Size ps = panel->getContentSize();
    auto addReward = [&](const char* icon, int amount, float x) {
        kyr::Sprite* sprite = frameSprite(icon);
        sprite->setScale(REWARD_ICON_SCALE);
        // Positions here are in the panel's own coordinates, from its lower left corner, so icons
        // and numbers follow the panel when the group is shrunk on a short screen.
        sprite->setPosition(x, ps.height * 0.4f);
        panel->addChild(sprite, 2);
        auto* label =
            kyr::CharMapLabel::create(format("%d", amount), PRICE_DIGITS, DIGIT_WIDTH, DIGIT_HEIGHT, DIGIT_START);
        if (label) {
            label->setAnchorPoint(kyr::Vec2(0, 0.5f));
            label->setPosition(x + 45.0f, ps.height * 0.4f);
            panel->addChild(label, 2);
        }
    };
    addReward("icon_cardpack.png", storyManager->getRewardCardPack(stage), ps.width * 0.2f);
    addReward("icon_coin.png", storyManager->getRewardCoin(stage), ps.width * 0.6f);
    bossRewardBtn = addFullScreenButton(bossRewardNode, BOSS_REWARD_BTN_NAME, 100,
                                        [this](kyr::Ref* sender) { storyDoneRewardGiftBtnCallback(sender); });
    // The full-screen button is transparent, so hiding it changes nothing in the picture; it keeps
    // the tap that ended the story from also closing the reward during the first half second.
    bossRewardBtn->setVisible(false);
    bossRewardBtn->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.5f), kyr::Show::create()));
}

// Draws the three skill buttons as plain pictures and plays the renewal on one of them. It has to
// run before renewSkillButton, because it reads the old skill type from the real button's tag.
// With renewedSlot at -1 no slot matches, and the row is shown without an effect.
void BattleScene::addSkillCopies(kyr::Node* parent, int renewedSlot, float y) {
    kyr::Sprite* frame = frameSprite("flame_skill.png");
    frame->setPosition(centre(0, y));
    parent->addChild(frame, 20);
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s) {
        const auto at = static_cast<size_t>(s);
        const kyr::Vec2 place = centre((static_cast<float>(s) - 1.0f) * SKILL_COPY_SPACING, y);
        // The copy shows the button as it was before the renewal.
        const int oldType = skillSlotBtns[at]->getTag() + 1;
        kyr::Sprite* copy =
            frameSprite(format(s == renewedSlot ? "btn_skill_%02d_on.png" : "btn_skill_%02d_off.png", oldType));
        copy->setScale(SKILL_COPY_SCALE);
        copy->setPosition(place);
        if (s != renewedSlot && !skillSlotBtns[at]->isEnabled())
            copy->setColor(kyr::Color3B(110, 110, 110));
        parent->addChild(copy, 21);
        if (s != renewedSlot)
            continue;
        copy->setColor(kyr::Color3B(110, 110, 110));
        // The old picture goes and the new one appears at the same moment, 0.8 s, in the middle of
        // the effect that began at 0.5 s, which covers the change.
        copy->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.8f), kyr::RemoveSelf::create()));
        kyr::Sprite* renewed = frameSprite(format("btn_skill_%02d_off.png", towerManager->getSkillType(s) + 1));
        renewed->setScale(SKILL_COPY_SCALE);
        renewed->setPosition(place);
        renewed->setVisible(false);
        renewed->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.8f), kyr::Show::create()));
        parent->addChild(renewed, 21);
        playRebornEffect(parent, place, 0.5f);
    }
}

// The real skill button of a renewed slot takes its new type.
void BattleScene::renewSkillButton(int skillSlot) {
    const auto at = static_cast<size_t>(skillSlot);
    const int type = towerManager->getSkillType(skillSlot);
    kyr::ui::Button* button = skillSlotBtns[at];
    button->loadTextures(format("btn_skill_%02d_off.png", type + 1), format("btn_skill_%02d_on.png", type + 1), "",
                         kyr::ui::TextureResType::PLIST);
    // The tag has to follow the new type, since addSkillCopies reads it as the button's current
    // type at the next renewal.
    button->setTag(type);
    button->setScale(SKILL_COPY_SCALE);
    setActionEnabled(button, true);
    skillHighlights[at]->setSpriteFrame(format("btn_skill_%02d_on.png", type + 1));
    // The button that opens the skills may have been disabled; with a skill available again it has
    // to be usable.
    skillBtn->setEnabled(true);
}

void BattleScene::storyDoneRewardGiftBtnCallback(kyr::Ref*) {
    // The slot the rules renew is the one that was used (disabled) and is available again afterwards.
    std::array<bool, BattleTowerManager::SKILL_SLOT_COUNT> wasUsed{};
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s)
        wasUsed[static_cast<size_t>(s)] = !towerManager->canUseSkill(s);
    // With no skill to renew there is no second half, and the overlay closes on this first tap.
    // The snapshot above has to be taken before this call, which changes what canUseSkill answers.
    if (!towerManager->reviveSkill()) {
        storyDoneRewardSkillBtnCallback(nullptr);
        return;
    }
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    AudioManager::getInstance()->playSfx(REVIVE_SOUND, false);
    int renewed = -1;
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s)
        if (wasUsed[static_cast<size_t>(s)] && towerManager->canUseSkill(s))
            renewed = s;
    // This relies on the overlay of showBossReward still being up, as the copies are added to its
    // content group. The renewed slot comes from the rules' state before and after, for example
    // used, free, used turning into free, free, used gives slot 0.
    addSkillCopies(bossRewardNode->getChildByName(BOSS_REWARD_CONTENT_NAME), renewed, -250.0f);
    if (renewed >= 0)
        renewSkillButton(renewed);
    // The share offer stays while the share renewal has not been spent in this run's screen and
    // the rules still have a skill that could be renewed.
    shareSkillBtn->setVisible(!skillRenewedByShare && towerManager->canReviveSkill());
    bossRewardBtn->addClickEventListener([this](kyr::Ref* sender) { storyDoneRewardSkillBtnCallback(sender); });
    bossRewardBtn->stopAllActions();
    bossRewardBtn->setVisible(false);
    // From now on the same button closes the overlay. It returns after 1.5 s, once the effect has
    // ended at 1.1 s, so the renewal cannot be tapped away halfway.
    bossRewardBtn->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.5f), kyr::Show::create()));
}

void BattleScene::storyDoneRewardSkillBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (bossRewardNode) {
        // The tap button belongs to this overlay and goes with it, so both pointers are cleared
        // together.
        bossRewardNode->removeFromParent();
        bossRewardNode = nullptr;
        bossRewardBtn = nullptr;
    }
    // A null sender tells battleWinBtnCallback that the boss part is done.
    battleWinBtnCallback(nullptr);
}

// Shows the renewal earned by sharing. By now reviveSkill has already run, so the rules' earlier
// state is gone; the real buttons still hold it, and the slot that is disabled on the screen but
// usable in the rules is the renewed one. The overlay removes itself, leaving the battle where it
// was.
void BattleScene::showReviveSkillAnimation() {
    AudioManager::getInstance()->playSfx(REVIVE_SOUND, false);
    kyr::Node* overlay = addOverlay(REVIVE_SKILL_NODE_NAME, OVERLAY_Z + 20);
    int renewed = -1;
    for (int s = 0; s < BattleTowerManager::SKILL_SLOT_COUNT; ++s)
        if (!skillSlotBtns[static_cast<size_t>(s)]->isEnabled() && towerManager->canUseSkill(s))
            renewed = s;
    addSkillCopies(addFittedContent(overlay, "reviveSkillContent"), renewed, -250.0f);
    if (renewed >= 0)
        renewSkillButton(renewed);
    overlay->runAction(kyr::Sequence::create(kyr::DelayTime::create(REVIVE_SECONDS), kyr::RemoveSelf::create()));
}

// --- After a loss ---

void BattleScene::battleLoseBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (resultNode) {
        resultNode->removeFromParent();
        resultNode = nullptr;
        resultTextFrame = nullptr;
    }
    chosenImage->setVisible(false);
    chosenBtn->setVisible(false);
    winCaption->setVisible(false);
    if (!towerManager->isEndGame()) {
        setBattleMainWinPercent(0, SLIDE_SECONDS);
        // No card is chosen at this point, so the battle button stays off and the gauge returns to
        // 0 until a slot is picked.
        setActionEnabled(battleBtn, false);
        selectNode->setVisible(true);
        selectNode->setPosition(selectNodePosition);
        return;
    }
    if (battleTutorial || !towerManager->canContinue()) {
        endGame();
        return;
    }
    openContinuePopup();
}

void BattleScene::openContinuePopup() {
    UIPopupBattleContinuePage* page = UIPopupBattleContinuePage::create(
        [this](kyr::Ref* s) { continueCloseBtnCallback(s); }, [this](kyr::Ref* s) { continueConfirmBtnCallback(s); });
    if (!page) {
        kyr::log("BattleScene: the continue popup could not be made; the run ends");
        endGame();
        return;
    }
    // One layer below the header (2004 against 2005), so the header stays visible over this popup,
    // unlike the revive popup at 2010, which lies above it.
    openPopup(page, CONTINUE_POPUP_NAME, HEADER_Z - 1);
    continuePopup = page;
}

void BattleScene::continueCloseBtnCallback(kyr::Ref*) {
    closePopup(continuePopup);
    endGame();
}

// Takes the continue in the rules first, then looks for slots whose card is usable again but whose
// picture still shows it lost, and revives those on the spot in the card choice.
void BattleScene::continueConfirmBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(REVIVE_SOUND, false);
    closePopup(continuePopup);
    towerManager->useContinue();
    // Covers the whole revival: the effect starts at 0.3 s and runs 0.6 s, ending at 0.9 s.
    showStageBlocker(0.9f);
    for (int slot = 0; slot < towerManager->getTotalCard(); ++slot) {
        BattleCard* card = towerManager->getBattleCard(slot);
        const auto at = static_cast<size_t>(slot);
        if (!card->canUse() || slotImages[at]->isActivated())
            continue;
        // The rate and its risk icon are rewritten at once, while the card's own look waits for
        // refreshDeckSlot at 0.6 s, halfway through the effect.
        slotRateLabels[at]->setString(format("%d%%", card->getWinRate()));
        slotLevelIcons[at]->setSpriteFrame(
            format("risk_%d.png", BattleTowerManager::getBattleWinLevel(card->getWinRate())));
        playRebornEffect(selectNode, slotImages[at]->getPosition(), 0.3f);
        runAction(kyr::Sequence::create(kyr::DelayTime::create(0.6f),
                                        kyr::CallFunc::create([this, slot] { refreshDeckSlot(slot); })));
    }
    setBattleMainWinPercent(0, SLIDE_SECONDS);
    setActionEnabled(battleBtn, false);
    selectNode->setVisible(true);
    selectNode->setPosition(selectNodePosition);
}

// --- The next stage ---

void BattleScene::goToNextStage() {
    const int stage = towerManager->getCurrStage();
    if (stage > 1 && BattleTowerManager::canAddCard(stage)) {
        std::vector<Card*> available = towerManager->getAvailableCardList();
        // An empty list would also make the remainder below a division by zero. With 5 cards
        // available, a random value of 13 picks index 3.
        if (!available.empty()) {
            // The game's own generator: the run's seed decides the new card as it decides every other draw.
            const long draw = gameRand() % static_cast<long>(available.size());
            Card* card = available[static_cast<size_t>(draw)];
            towerManager->addCard(card->getCardData()->getIndex());
            showNewAddedCardNode(card);
            return;
        }
    }
    startNextStageCutIn(true);
}

// Brings the header and gauge to the new stage and opens its cut-in. The opponent has to be fixed
// before the last line, which reads it back from the rules. With applyStageOpponent false, the
// opponent the rules already hold is kept.
void BattleScene::startNextStageCutIn(bool applyStageOpponent) {
    const int stage = towerManager->getCurrStage();
    headerNode->setStageNum(stage);
    setBattleMainWinPercent(0, 0.0f);
    if (applyStageOpponent) {
        if (battleTutorial)
            towerManager->setOpponentCard(TUTORIAL_OPPONENT);
        else if (storyManager->isBossFloor(stage))
            towerManager->setOpponentCard(storyManager->getBossCardIndex(stage));
    }
    showBattleStartAnimation(stage, towerManager->getStageRewardGift(), towerManager->getOpponentCard());
}

void BattleScene::showNewAddedCardNode(Card* card) {
    AudioManager::getInstance()->playSfx(NEW_CARD_SOUND, false);
    mainNode->setVisible(false);
    kyr::Node* overlay = addOverlay(NEW_CARD_NODE_NAME, OVERLAY_Z);
    // The picture is named after the stage just cleared: arriving at stage 11 shows
    // addcard_cutin_stage10.png.
    kyr::Sprite* cutIn = frameSprite(format("addcard_cutin_stage%d.png", towerManager->getCurrStage() - 1));
    const kyr::Vec2 place = centre(0, 300.0f);
    // Starts one picture width to the right of its place and slides in over 0.5 s; the card
    // appears at 0.6 s, after the slide, and the tap is accepted from 1.5 s.
    cutIn->setPosition(place + kyr::Vec2(cutIn->getContentSize().width, 0));
    cutIn->runAction(kyr::EaseIn::create(kyr::MoveTo::create(0.5f, place), 2.0f));
    overlay->addChild(cutIn, 1);
    if (auto* name = kyr::TextLabel::create(cardName(card), GAME_FONT_1, NEW_CARD_NAME_SIZE)) {
        name->setName("newCardName");
        name->setPosition(centre(0, 190.0f));
        const float w = name->getContentSize().width;
        // Only long names are shrunk: one 580 wide gets 290 / 580 = 0.5, while one under 290 keeps
        // its size.
        if (w > NEW_CARD_NAME_WIDTH)
            name->setScale(NEW_CARD_NAME_WIDTH / w);
        overlay->addChild(name, 2);
    }
    CardImage* image = CardImage::create(card);
    image->setCardImageType(GameConstant::CARD_IMAGE_CARD);
    image->setScale(NEW_CARD_SCALE);
    image->setPosition(centre(0, -80.0f));
    image->setVisible(false);
    image->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.6f), kyr::Show::create(),
                                           kyr::CallFunc::create([image] { image->playCardEffectAnimation(); })));
    overlay->addChild(image, 3);
    kyr::ui::Button* tap = addFullScreenButton(overlay, NEW_CARD_BTN_NAME, 10, [this, overlay](kyr::Ref* sender) {
        overlay->removeFromParent();
        addedCardBtnCallback(sender);
    });
    tap->setVisible(false);
    tap->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.5f), kyr::Show::create()));
}

void BattleScene::addedCardBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    // The new card took the last place in the deck, so with 3 cards it is slot 2.
    refreshDeckSlot(towerManager->getTotalCard() - 1);
    // A card joined: neither the boss nor the tutorial opponent is set at this stage.
    startNextStageCutIn(false);
}

// --- The end of the run ---

void BattleScene::payGiftsAndDrawPacks() {
    drawnCards.clear();
    drawnNewFlags.clear();
    gameManager->addCoin(towerManager->getTotalGiftCoin());
    gameManager->addCard(towerManager->getTotalGiftCardPack(), drawnCards, drawnNewFlags);
}

// The order matters. Gifts are paid first, as the end group depends on the drawn cards; the end
// group, its texts and the record check then read stage, opponent and deck from the rules;
// towerManager->endGame() comes after them because it resets those rules.
void BattleScene::endGame() {
    payGiftsAndDrawPacks();
    createEndGameNode();
    const int stage = towerManager->getCurrStage();
    if (battleTutorial) {
        gameManager->setTutorialIndex(GameConstant::TUTORIAL_STEP_2);
        // The home button takes the check button's place in the middle, as the tutorial has no
        // retry beside it. The two do not show together: home is hidden while there are cards to
        // check and appears when their panel closes.
        if (checkBtn && homeBtn)
            homeBtn->setPosition(checkBtn->getPosition());
        if (retryBtn)
            retryBtn->setVisible(false);
        if (tutorialArrow && homeBtn) {
            // Scaled with the end group, so that it still fits under the button on a short screen.
            const float fit = homeBtn->getParent()->getScale();
            tutorialArrow->setIsUpArrow(true);
            tutorialArrow->setScale(fit);
            // The home button's position belongs to the scaled end group, so it is converted to
            // world space for the arrow. The distance is scaled by hand: at a scale of 0.8 and a
            // button 100 high, the arrow sits 0.8 x (50 + 40) = 72 below the button's centre.
            tutorialArrow->setPosition(
                homeBtn->getParent()->convertToWorldSpace(homeBtn->getPosition()) -
                kyr::Vec2(0, fit * (homeBtn->getContentSize().height / 2 + TUTORIAL_POINTER_BELOW_HOME)));
            tutorialArrow->setVisible(true);
        }
    } else if (gameManager->getHighestStage() < stage - 1) {
        // The current stage was not won, so the record is the one before it: a run that ends at
        // stage 8 counts as 7 and is new if the best was 6 or less. The end group is already built
        // but hidden until newRecordBtnCallback shows it; onSocialShareSuccess uses that
        // visibility to tell which of the two screens was shared.
        endGameNode->setVisible(false);
        showNewRecordAnimation(stage - 1, towerManager->getSelectedCardList());
    }
    towerManager->endGame();
    // True when the play count divides by 5, for instance at 5, 10 and 15.
    if (gameManager->getPlayCount() % 5 == 0)
        AdsManager::getInstance()->showInterstitialOnRunEnd();
}

// Needs the rules as they stood at the end of the run, so it must be called before
// towerManager->endGame().
std::string BattleScene::gameEndText() const {
    return fillText(text("TEXT_GAME_END"), {std::to_string(towerManager->getCurrStage()), opponentName()});
}

// Chooses the 300 or the 10 coin picture by the same question payEndShareReward asks, so that the
// button announces the sum a share will pay.
void BattleScene::setShareButtonLook(kyr::ui::Button* button) {
    if (gameManager->canGetShareGameoverReward())
        button->loadTextures("btn_share_300coin_off.png", "btn_share_300coin_on.png", "",
                             kyr::ui::TextureResType::PLIST);
    else
        button->loadTextures("btn_share_10coin_on.png", "btn_share_10coin_off.png", "", kyr::ui::TextureResType::PLIST);
}

// Builds the end group from the rules' totals and drawnCards. With cards drawn, the check button
// stands alone and home and retry wait until the card panel is closed; without cards, home and
// retry show at once. A group left from an earlier call is replaced.
void BattleScene::createEndGameNode() {
    if (endGameNode)
        endGameNode->removeFromParent();
    endGameNode = addOverlay(END_NODE_NAME, OVERLAY_Z + 30);
    addDimLayer(endGameNode);
    // The run is over: the battle's controls (gauge, battle, skill, pass and give-up buttons) would show through
    // the dim layer between the end group's buttons.
    if (mainNode)
        mainNode->setVisible(false);
    // The panel and its buttons below the header and above the bottom edge (the tutorial's pointer under the home
    // button too) on a short screen.
    kyr::Node* content = addFittedContent(endGameNode, "endGameContent");
    kyr::Sprite* panel = frameSprite("dialog_gameover.png");
    panel->setPosition(centre(0, END_PANEL_ABOVE_CENTER));
    content->addChild(panel, 1);
    const kyr::Size ps = panel->getContentSize();
    if (SmartText* message = SmartText::create(gameEndText(), GAME_FONT_1, END_TEXT_SIZE)) {
        message->setName("gameEndText");
        message->setTextColor(kyr::Color4B(0, 0, 0, 255));
        message->setTextColor("name", kyr::Color3B(255, 255, 255));
        message->setTextHorizontalAlignment(kyr::Label::HAlignment::CENTER);
        message->setPosition(kyr::Vec2(ps.width / 2, ps.height * 0.68f));
        panel->addChild(message, 2);
    }
    addCountRow(panel, "icon_coin.png", towerManager->getTotalGiftCoin(),
                kyr::Vec2(ps.width * 0.3f, ps.height * 0.38f));
    addCountRow(panel, "icon_cardpack.png", towerManager->getTotalGiftCardPack(),
                kyr::Vec2(ps.width * 0.72f, ps.height * 0.38f));

    // The text is put together now and copied into the handler, because by the time the button is
    // tapped the rules have been reset and would give another stage and opponent.
    const std::string shareText =
        fillText(text("TEXT_GAME_SHARE_BATTLE_GAMEOVER"),
                 {std::to_string(towerManager->getCurrStage()), opponentName(), text("TEXT_APP_NAME")});
    endShareBtn = addFrameButton(
        content, END_SHARE_BTN_NAME, "btn_share_300coin_off.png", "btn_share_300coin_on.png", "",
        [this, shareText](kyr::Ref* sender) { shareBtnCallback(sender, shareText); }, 5);
    setShareButtonLook(endShareBtn);
    endShareBtn->setPosition(centre(0, END_PANEL_ABOVE_CENTER - ps.height / 2 - 60.0f));
    endShareBtn->setVisible(!battleTutorial);
    // Both rows hang from the panel's lower edge. With a panel 400 high the share button is at 80
    // - 200 - 60 = -180 and this row at -290.
    const float buttonsY = END_PANEL_ABOVE_CENTER - ps.height / 2 - 170.0f;
    checkBtn = addFrameButton(
        content, CHECK_BTN_NAME, "btn_check_off.png", "btn_check_on.png", "",
        [this](kyr::Ref* sender) { drawCardBtnCallback(sender); }, 5);
    checkBtn->setPosition(centre(0, buttonsY));
    checkBtn->setVisible(!drawnCards.empty());
    homeBtn = addFrameButton(
        content, HOME_BTN_NAME, "btn_return_home_off.png", "btn_return_home_on.png", "",
        [this](kyr::Ref* sender) { homeBtnCallback(sender); }, 5);
    homeBtn->setPosition(centre(-140.0f, buttonsY));
    homeBtn->setVisible(drawnCards.empty());
    retryBtn = addFrameButton(
        content, RETRY_BTN_NAME, "btn_retry_off.png", "btn_retry_on.png", "",
        [this](kyr::Ref* sender) { retryBtnCallback(sender); }, 5);
    retryBtn->setPosition(centre(140.0f, buttonsY));
    retryBtn->setVisible(drawnCards.empty());
}

// Lies over the hidden end group until it is tapped away. The share button appears at 0.5 s and
// the full-screen tap at 1.5 s, so sharing is possible before the cut-in can be dismissed.
void BattleScene::showNewRecordAnimation(int stage, const std::vector<Card*>& cards) {
    AudioManager::getInstance()->playSfx(NEW_RECORD_SOUND, false);
    newRecordNode = addOverlay(NEW_RECORD_NODE_NAME, OVERLAY_Z + 40);
    addDimLayer(newRecordNode);
    kyr::Sprite* cutIn = frameSprite("cutin_newrecord.png");
    cutIn->setPosition(centre(0, NEW_RECORD_ABOVE_CENTER));
    cutIn->setScale(0);
    cutIn->runAction(kyr::EaseBackOut::create(kyr::ScaleTo::create(0.5f, 1.0f)));
    newRecordNode->addChild(cutIn, 1);
    const kyr::Size cs = cutIn->getContentSize();
    if (auto* record = kyr::TextLabel::create(format("%d", stage), GAME_FONT_2, NEW_RECORD_FONT_SIZE)) {
        record->setName("newRecordStage");
        record->setAnchorPoint(kyr::Vec2(1, 0.5f));
        record->setPosition(cs.width * 0.62f, cs.height * 0.55f);
        cutIn->addChild(record, 2);
    }
    // Centres the row for any number of cards: with a picture 600 wide and 3 cards the first icon
    // is at 300 - 96 = 204, followed by 300 and 396.
    const float first = cs.width / 2 - NEW_RECORD_ICON_SPACING * (static_cast<float>(cards.size()) - 1) / 2;
    std::string names;
    for (size_t i = 0; i < cards.size(); ++i) {
        kyr::Sprite* icon = frameSprite(format("icon_%03d.png", cards[i]->getCardData()->getIndex()));
        icon->setPosition(first + NEW_RECORD_ICON_SPACING * static_cast<float>(i), cs.height * 0.22f);
        cutIn->addChild(icon, 2);
        // The share text lists the deck by running each name through the same pattern and joining
        // the results; any separator has to come from that pattern.
        names += fillText(text("TEXT_GAME_SHARE_BATTLE_NEW_RECORD_CARD_NAME"), {cardName(cards[i])});
    }
    const std::string shareText =
        fillText(text("TEXT_GAME_SHARE_BATTLE_NEW_RECORD"), {names, std::to_string(stage), text("TEXT_APP_NAME")});
    kyr::ui::Button* share = addFrameButton(
        newRecordNode, NEW_RECORD_SHARE_BTN_NAME, "btn_share_300coin_off.png", "btn_share_300coin_on.png", "",
        [this, shareText](kyr::Ref* sender) { shareBtnCallback(sender, shareText); }, 20);
    setShareButtonLook(share);
    share->setPosition(centre(0, NEW_RECORD_ABOVE_CENTER - cs.height / 2 - 70.0f));
    share->setVisible(false);
    share->runAction(kyr::Sequence::create(kyr::DelayTime::create(0.5f), kyr::Show::create()));
    // At z 10 it lies under the share button at 20, so a tap on the share button does not close
    // the cut-in.
    kyr::ui::Button* tap = addFullScreenButton(newRecordNode, NEW_RECORD_BTN_NAME, 10,
                                               [this](kyr::Ref* sender) { newRecordBtnCallback(sender); });
    tap->setVisible(false);
    tap->runAction(kyr::Sequence::create(kyr::DelayTime::create(1.5f), kyr::Show::create()));
}

void BattleScene::newRecordBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (newRecordNode) {
        newRecordNode->removeFromParent();
        newRecordNode = nullptr;
    }
    // The end group's share button got its look before this cut-in was shared. A paid share has
    // used up the larger reward, so the button is switched to the 10 coin picture before it is
    // revealed.
    if (newRecordShareRewarded && endShareBtn)
        endShareBtn->loadTextures("btn_share_10coin_on.png", "btn_share_10coin_off.png", "",
                                  kyr::ui::TextureResType::PLIST);
    if (endGameNode)
        endGameNode->setVisible(true);
}

// Opens the panel with the cards payGiftsAndDrawPacks has already added, so failing to show it
// costs the player nothing. The check button is hidden when it was the one tapped; a null sender
// leaves it alone.
void BattleScene::drawCardBtnCallback(kyr::Ref* sender) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    if (sender && checkBtn)
        checkBtn->setVisible(false);
    UIDrawCardNode* panel =
        UIDrawCardNode::create([this](kyr::Ref* s) { drawCardCloseBtnCallback(s); }, drawnCards, drawnNewFlags);
    if (!panel) {
        // The cards are already in the collection: the screen goes on as when the panel closes.
        kyr::log("BattleScene: the card pack panel could not be made");
        drawCardCloseBtnCallback(nullptr);
        return;
    }
    panel->setName(DRAW_CARD_PANEL_NAME);
    panel->setPosition(Game::SCREEN_CENTER);
    addChild(panel, CARD_PACK_Z);
    drawCardPanel = panel;
}

void BattleScene::drawCardCloseBtnCallback(kyr::Ref*) {
    if (drawCardPanel) {
        drawCardPanel->removeFromParent();
        drawCardPanel = nullptr;
    }
    // With the give-up dialog still on the screen, closing the cards leaves for the home screen
    // instead of returning to the end group's buttons.
    if (giveUpNode && giveUpNode->isVisible()) {
        MenuNavigator::go(MenuNavigator::Screen::HOME);
        return;
    }
    if (homeBtn)
        homeBtn->setVisible(true);
    // The tutorial leaves home as its one way on, so retry stays hidden there.
    if (retryBtn)
        retryBtn->setVisible(!battleTutorial);
}

// --- Leaving ---

void BattleScene::homeBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    MenuNavigator::go(MenuNavigator::Screen::HOME);
}

void BattleScene::retryBtnCallback(kyr::Ref*) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    AudioManager::getInstance()->playBgm(STAGE_MUSIC, true, STAGE_MUSIC_VOLUME);
    // The rules were reset by the end of the run: the new screen opens with the card selection panel.
    BattleScene* next = BattleScene::create();
    // The new battle is handed to a loading screen, which is what the fade leads to. If either
    // cannot be made, no scene is replaced and the player stays at the end group.
    kyr::Scene* loading = next ? LoadingScene::create(next) : nullptr;
    if (loading)
        kyr::Director::getInstance()->replaceScene(kyr::TransitionFade::create(MenuNavigator::FADE_SECONDS, loading));
}

// --- Sharing ---

void BattleScene::shareBtnCallback(kyr::Ref* sender, const std::string& shareText) {
    AudioManager::getInstance()->playSfx(TAP_SOUND, false);
    Game::getInstance()->setSocialShareListener(this);
    sharingButton = dynamic_cast<kyr::ui::Button*>(sender);
    // Hidden before the screenshot is requested; sharingButton remembers which of the share
    // buttons to bring back.
    if (sharingButton)
        sharingButton->setVisible(false);
    // At z 5000 the blocker is above the other layers, so nothing on the screen can be tapped
    // while the share is open.
    shareBlocker->setVisible(true);
    Game::getInstance()->shareScreenshot(shareText, SHARE_TARGET_ALL);
}

void BattleScene::onSocialShareFailed() {
    Game::getInstance()->setSocialShareListener(nullptr);
    shareBlocker->setVisible(false);
    if (sharingButton)
        sharingButton->setVisible(true);
    sharingButton = nullptr;
}

// Pays 300 coins when the larger reward is available, and marks it as received, or else 10. The
// coins are added before the popup is made, so they are kept even when it cannot be shown.
void BattleScene::payEndShareReward() {
    int amount = 10;
    if (gameManager->canGetShareGameoverReward()) {
        amount = 300;
        gameManager->receivedGameoverReward();
    }
    gameManager->addCoin(amount);
    // A reward popup still open is closed first, as the scene has one pointer for it.
    if (rewardPopup)
        closePopup(rewardPopup);
    UIPopupRewardPage* page = UIPopupRewardPage::create([this](kyr::Ref* s) { rewardCloseBtnCallback(s); }, amount, 0);
    if (!page)
        return;
    openPopup(page, REWARD_POPUP_NAME, REWARD_POPUP_Z);
    rewardPopup = page;
}

// Works out from the state of the run what was shared. Without a finished run and its end group it
// was the skill share; otherwise a visible end group means the end screen and a hidden one the
// new-record cut-in. The two end screens have separate flags, so each pays once.
void BattleScene::onSocialShareSuccess() {
    Game::getInstance()->setSocialShareListener(nullptr);
    shareBlocker->setVisible(false);
    if (sharingButton)
        sharingButton->setVisible(true);
    if (!towerManager->isEndGame() || !endGameNode) {
        // The flag is tested first, so once a share has renewed a skill on this screen,
        // reviveSkill is not called again from here.
        if (!skillRenewedByShare && towerManager->reviveSkill()) {
            skillRenewedByShare = true;
            showReviveSkillAnimation();
        }
        // Has to come after the shared button was made visible again above, since that can be this
        // very button.
        shareSkillBtn->setVisible(false);
    } else if (endGameNode->isVisible() ? !endShareRewarded : !newRecordShareRewarded) {
        if (endGameNode->isVisible())
            endShareRewarded = true;
        else
            newRecordShareRewarded = true;
        payEndShareReward();
    } else if (!endGameNode->isVisible()) {
        // The cut-in was shared before and has been paid: the button keeps its look and just the
        // pointer is cleared.
        sharingButton = nullptr;
        return;
    }
    // After a share that reached this point the button changes to the picture without a sum. On
    // the end screen a further share also comes here, without another payment.
    if (sharingButton)
        sharingButton->loadTextures("btn_share_off.png", "btn_share_on.png", "", kyr::ui::TextureResType::PLIST);
    sharingButton = nullptr;
}

void BattleScene::rewardCloseBtnCallback(kyr::Ref*) {
    closePopup(rewardPopup);
}
