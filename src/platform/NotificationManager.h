// The player's switch for local notifications, and the notification requests passed to the host
// only while it is on.
#pragma once

#include <string>

namespace kyr {
class UserDefault;
}

// A process-wide singleton. The switch lives as the plain boolean "KEY_NOTIF" (default true) in the
// engine's key-value store, written and flushed on every change.
class NotificationManager final {
public:
    static NotificationManager* getInstance();
    static void destroyInstance();

    void grantPermission();
    // On: enabled becomes what the host's registration answers. Off: disabled, then unregistered and
    // every scheduled notification cancelled. The new value is saved. Returns the switch.
    bool setNotifications(bool on);
    bool setNotification(bool on) { return setNotifications(on); }
    // Asks the host for permission; without it an enabled switch turns off (and is saved).
    bool getNotifications();
    bool getNotification() { return getNotifications(); }

    void scheduleNotification(const std::string& key, const std::string& text, int delaySeconds, int badge, bool repeat,
                              int repeatInterval);
    void cancelNotification(const std::string& key);
    bool isNotificationScheduled(const std::string& key);
    void cancelAllNotifications();
    // The host's list when enabled; otherwise a fixed notice text.
    std::string getScheduledNotifications();

private:
    NotificationManager();
    void save();
    // The engine's store, looked up at each use so that a store reopened by its owner is never stale.
    static kyr::UserDefault* store();

    bool permission = false;
    bool enabled = true;
};
