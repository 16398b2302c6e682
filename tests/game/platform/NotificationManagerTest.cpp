// The notification switch: persisted, cleared without permission, gating the schedule requests.
#include "src/platform/NotificationManager.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/TempStore.h"

#include <gtest/gtest.h>

namespace {
// Tests the notification switch with a bridge that plays the host: its fields give the answers on
// permission and registration, and its recorded calls show what got through. Destroying the
// manager and restarting the store stands for a restart of the app, after which only saved values
// remain.
class NotificationManagerTest : public ::testing::Test {
protected:
    void TearDown() override { NotificationManager::destroyInstance(); }
    TempStore store{"notif"};
    RecordingBridge bridge;
};
} // namespace

TEST_F(NotificationManagerTest, NoPermissionTurnsTheStoredSwitchOffForGood) {
    auto* manager = NotificationManager::getInstance();
    bridge.permission = false;
    // This read also writes: finding no permission, it saves the switch as off, and that is what
    // survives the restart below.
    EXPECT_FALSE(manager->getNotifications());
    NotificationManager::destroyInstance();
    store.restart();
    bridge.permission = true;
    // Permission came back, but the switch stays off until the player turns it on.
    EXPECT_FALSE(NotificationManager::getInstance()->getNotifications());
}

TEST_F(NotificationManagerTest, ScheduleOnlyWhileEnabled) {
    auto* manager = NotificationManager::getInstance();
    manager->scheduleNotification("daily", "text", 60, 1, false, 0);
    EXPECT_EQ(bridge.count("scheduleNotification daily"), 1);
    EXPECT_EQ(manager->getScheduledNotifications(), "scheduled-list");

    // The result is the new state of the switch, not success. Switching off also unregisters and
    // cancels whatever was scheduled.
    EXPECT_FALSE(manager->setNotifications(false));
    EXPECT_EQ(bridge.count("unregisterNotifications"), 1);
    EXPECT_EQ(bridge.count("cancelAllNotifications"), 1);
    manager->scheduleNotification("daily", "text", 60, 1, false, 0);
    // Still 1 from the call made while enabled: the second request never reached the host.
    EXPECT_EQ(bridge.count("scheduleNotification daily"), 1);
    EXPECT_EQ(manager->getScheduledNotifications(), "NotificationManager: Notifications is OFF or no permission.");
    // Cancelling goes through whatever the switch.
    manager->cancelNotification("daily");
    EXPECT_EQ(bridge.count("cancelNotification daily"), 1);
}

TEST_F(NotificationManagerTest, SwitchingOnTakesTheHostsRegistrationAnswerAndPersists) {
    // The host has the last word: if it refuses to register, the switch stays off although true
    // was asked for.
    bridge.registers = false;
    EXPECT_FALSE(NotificationManager::getInstance()->setNotifications(true));
    bridge.registers = true;
    EXPECT_TRUE(NotificationManager::getInstance()->setNotifications(true));
    NotificationManager::destroyInstance();
    store.restart();
    EXPECT_TRUE(NotificationManager::getInstance()->getNotifications());
}
