// Local notification switch and requests.
#include "src/platform/NotificationManager.h"

#include "engine/base/UserDefault.h"
#include "src/platform/CommonFunction.h"

#include <memory>

namespace {
// Keeps one enabled flag, read from the key-value store when the singleton is built, and lets it
// gate scheduling and listing; cancelling and single-key queries reach the host whatever the flag
// says. setNotifications moves the flag either way, while getNotifications can only turn it off.
const char* const KEY_NOTIF = "KEY_NOTIF";
std::unique_ptr<NotificationManager> instance;
} // namespace

NotificationManager* NotificationManager::getInstance() {
    if (!instance)
        instance.reset(new NotificationManager());
    return instance.get();
}

void NotificationManager::destroyInstance() {
    instance.reset();
}

NotificationManager::NotificationManager() {
    enabled = store()->getBoolForKey(KEY_NOTIF, true);
}

kyr::UserDefault* NotificationManager::store() { return kyr::UserDefault::getInstance(); }

void NotificationManager::save() {
    store()->setBoolForKey(KEY_NOTIF, enabled);
    store()->flush();
}

void NotificationManager::grantPermission() {
    CommonFunction::getInstance()->grantNotificationsPermission();
}

bool NotificationManager::setNotifications(bool on) {
    auto* bridge = CommonFunction::getInstance();
    if (on) {
        // The host has the last word: if registration is refused, the switch ends up off although
        // on was asked for, so callers should show the returned value.
        enabled = bridge->registerNotifications();
    } else {
        enabled = false;
        bridge->unregisterNotifications();
        // The flag only blocks new requests, so those the host already holds have to be dropped
        // here.
        bridge->cancelAllNotifications();
    }
    save();
    return enabled;
}

bool NotificationManager::getNotifications() {
    permission = CommonFunction::getInstance()->checkNotificationsPermission();
    // Saves only when the flag really changes. Permission granted again later does not switch it
    // back on; that takes setNotifications(true).
    if (!permission && enabled) {
        enabled = false;
        save();
    }
    return enabled;
}

void NotificationManager::scheduleNotification(const std::string& key, const std::string& text, int delaySeconds,
                                               int badge, bool repeat, int repeatInterval) {
    // A request made while the switch is off is dropped, not queued, so turning it on later does
    // not bring it back.
    if (enabled)
        CommonFunction::getInstance()->scheduleNotification(key, text, delaySeconds, badge, repeat, repeatInterval);
}

void NotificationManager::cancelNotification(const std::string& key) {
    CommonFunction::getInstance()->cancelNotification(key);
}

bool NotificationManager::isNotificationScheduled(const std::string& key) {
    return CommonFunction::getInstance()->isNotificationScheduled(key);
}

void NotificationManager::cancelAllNotifications() {
    CommonFunction::getInstance()->cancelAllNotifications();
}

std::string NotificationManager::getScheduledNotifications() {
    if (!enabled)
        return "NotificationManager: Notifications is OFF or no permission.";
    return CommonFunction::getInstance()->getScheduledNotifications();
}
