// The desktop bridge, headless: shares land in the data directory and report "GameShare", calls that
// would wait for a person are recorded and dismissed, the radio reports unsupported, and the address
// opener refuses what is not a web or mail address.
#include "hosts/desktop/DesktopCommonFunction.h"
#include "hosts/desktop/BrowserLauncher.h"
#include "hosts/desktop/HostRecord.h"

#include "engine/base/FileUtils.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using desktop::DesktopCommonFunction;
using desktop::HostRecord;

namespace {

// Drives the bridge against a temporary directory and reads its effects from three places: files
// under "shares", callbacks collected as "key=value", and the entries of HostRecord. Share
// outcomes and the radio's answer are queued, so a test makes the call, drains MainThreadQueue and
// only then compares. The record, the queue and the settings are shared by the process, so the
// fixture resets them around each test. The address opener's own check is tested last, without the
// fixture.
class DesktopBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's files.
        dir = fs::temp_directory_path() / ("kyr-bridge-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        HostRecord::getInstance()->clear();
        // Draining runs whatever an earlier test left queued. It comes before the new bridge is
        // built, so none of that can land in this test's callbacks.
        kyr::MainThreadQueue::getInstance()->drain();
        bridge = std::make_unique<DesktopCommonFunction>(true, dir.string());
        bridge->setCommonCallback(
            [this](const std::string& key, const std::string& value) { callbacks.push_back(key + "=" + value); });
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT, so a setting made halfway through a test does
        // not reach the next one.
        kyr::Settings::getInstance()->clear();
        fs::remove_all(dir);
    }

    std::vector<fs::path> sharedFiles() const {
        std::vector<fs::path> files;
        // Before anything is shared the directory may not exist, and directory_iterator would
        // throw on it; an absent directory counts as no files.
        if (fs::is_directory(dir / "shares"))
            for (const auto& entry : fs::directory_iterator(dir / "shares"))
                files.push_back(entry.path());
        // Directory order is unspecified. Sorting lets the share test expect the picture first and
        // its text second.
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path dir;
    std::unique_ptr<DesktopCommonFunction> bridge;
    std::vector<std::string> callbacks;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(DesktopBridge, ShareSavesPictureAndTextAndReportsSuccessOnTheNextDrain) {
    const fs::path picture = dir / "screenshot.png";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the share reads it.
    std::ofstream(picture, std::ios::binary) << "PNGDATA";
    bridge->setGameShareInfo("KYRCard", "Stage 12!\nhttps://example.invalid/app\n#KYRCard",
                             "https://example.invalid/app", picture.string());
    bridge->showGameShareTwitter();
    EXPECT_TRUE(callbacks.empty()) << "the outcome arrives after the call returns";
    kyr::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(callbacks, (std::vector<std::string>{"GameShare=1"}));

    auto files = sharedFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_EQ(readAll(files[0]), "PNGDATA");
    EXPECT_EQ(files[1].extension(), ".txt");
    // The saved text gains one final newline. The address passed as a separate argument is not
    // added again; it appears only where the text already has it.
    EXPECT_EQ(readAll(files[1]), "Stage 12!\nhttps://example.invalid/app\n#KYRCard\n");

    // A second share never overwrites the first.
    bridge->showGameShare();
    kyr::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(sharedFiles().size(), 4u);
    ASSERT_EQ(HostRecord::getInstance()->getEntries().size(), 2u);
    // rfind with position 0 matches only at the start, which makes this a prefix test and leaves
    // the file name open.
    EXPECT_EQ(HostRecord::getInstance()->getEntries()[0].rfind("share twitter: saved ", 0), 0u);
}

TEST_F(DesktopBridge, ShareOfAMissingPictureReportsFailure) {
    // The picture's path points to a file that was never written. The share must still answer,
    // with 0, so that whoever waits for the outcome gets one.
    bridge->setGameShareInfo("KYRCard", "text", "", (dir / "nowhere.png").string());
    bridge->showGameShareLine();
    kyr::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(callbacks, (std::vector<std::string>{"GameShare=0"}));
}

TEST_F(DesktopBridge, ShareFailuresSettingCancelsTheFirstSharesOfTheLaunch) {
    const fs::path picture = dir / "screenshot.png";
    std::ofstream(picture, std::ios::binary) << "PNGDATA";
    // The setting is the number of shares to fail before they start to succeed: "2" gives 0, 0, 1.
    // Empty, zero, negative and non-numeric values fail none.
    struct Case {
        std::string setting;
        std::vector<std::string> outcomes;
    } cases[] = {
        {"", {"GameShare=1", "GameShare=1", "GameShare=1"}},
        {"0", {"GameShare=1", "GameShare=1", "GameShare=1"}},
        {"2", {"GameShare=0", "GameShare=0", "GameShare=1"}},
        // Not a count: logged, and the shares go ahead.
        {"two", {"GameShare=1", "GameShare=1", "GameShare=1"}},
        {"-1", {"GameShare=1", "GameShare=1", "GameShare=1"}},
    };
    for (const Case& c : cases) {
        kyr::Settings::getInstance()->set(DesktopCommonFunction::SHARE_FAILURES_SETTING, c.setting);
        // Each case gets its own bridge, standing for a new launch, so shares counted in one case
        // do not use up the failures of the next. The setting is in place before the bridge is
        // built.
        DesktopCommonFunction fresh(true, dir.string());
        std::vector<std::string> outcomes;
        fresh.setCommonCallback(
            [&outcomes](const std::string& key, const std::string& value) { outcomes.push_back(key + "=" + value); });
        fresh.setGameShareInfo("KYRCard", "text", "", picture.string());
        // Only this case's files may be left for the count below. The picture lies outside
        // "shares" and survives.
        fs::remove_all(dir / "shares");
        for (int share = 0; share < 3; ++share) {
            fresh.showGameShare();
            // Draining after each share delivers its outcome before the next begins.
            kyr::MainThreadQueue::getInstance()->drain();
        }
        EXPECT_EQ(outcomes, c.outcomes) << c.setting;
        // A cancelled share saves nothing: two files (picture and text) per share that went ahead.
        const auto succeeded = static_cast<size_t>(std::count(c.outcomes.begin(), c.outcomes.end(), "GameShare=1"));
        EXPECT_EQ(sharedFiles().size(), 2 * succeeded) << c.setting;
    }
}

TEST_F(DesktopBridge, HeadlessDialogsAndAddressesAreRecordedAndDismissed) {
    bridge->showAlert("Orvane", "Follow us", "Cancel", "OK", "https://example.invalid/page");
    bridge->openUrl("https://example.invalid/store", true);
    // A refused address is still recorded, with a mark, so the record shows the attempt.
    bridge->openUrl("file:///etc/passwd", false);
    const auto& entries = HostRecord::getInstance()->getEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], "dialog: Orvane | Follow us | Cancel | OK | https://example.invalid/page -> dismissed");
    EXPECT_EQ(entries[1], "url: https://example.invalid/store");
    EXPECT_EQ(entries[2], "url: file:///etc/passwd (refused)");
}

TEST_F(DesktopBridge, RadioReportsUnsupported) {
    int unsupported = 0;
    // Only the fourth callback is given, so the test also relies on initBluetooth calling none of
    // the others. The count stays 0 until the queue is drained.
    bridge->setBluetoothCallback(
        nullptr, nullptr, nullptr, [&] { ++unsupported; }, nullptr);
    bridge->initBluetooth("A4DC");
    EXPECT_EQ(unsupported, 0);
    kyr::MainThreadQueue::getInstance()->drain();
    EXPECT_EQ(unsupported, 1);
}

TEST_F(DesktopBridge, DeviceFactsAndSession) {
    EXPECT_EQ(bridge->getPackageName(), "com.orvane.kyrcard");
    EXPECT_FALSE(bridge->getOSVersion().empty());
    EXPECT_FALSE(bridge->getModelName().empty());
    EXPECT_TRUE(bridge->getIDFA().empty());
    EXPECT_TRUE(bridge->checkNotificationsPermission());
    EXPECT_TRUE(bridge->registerNotifications());
    EXPECT_FALSE(bridge->isNotificationScheduled("KEY"));

    // The frame's shape decides unless host.tablet says otherwise; a bad value is refused and the shape decides.
    struct Case {
        const char* setting;
        int width, height;
        bool tablet;
    };
    // With no usable setting, 2048/1536 and 1024/768, both about 1.33, count as tablets, while
    // 960/640 = 1.5 and 1136/640 = 1.775 do not. "1" and "true" force a tablet on tall frames, and
    // "0" forces a phone on a 768x1024 one.
    for (const Case& c : {Case{"", 640, 1136, false}, Case{"", 1536, 2048, true}, Case{"", 640, 960, false},
                          Case{"1", 640, 1136, true}, Case{"true", 1080, 2400, true}, Case{"0", 768, 1024, false},
                          Case{"yes", 768, 1024, true}, Case{"yes", 640, 1136, false}}) {
        kyr::Settings::getInstance()->set(DesktopCommonFunction::TABLET_SETTING, c.setting);
        bridge->setFrameSize(c.width, c.height);
        EXPECT_EQ(bridge->isTablet(), c.tablet) << "host.tablet='" << c.setting << "' " << c.width << "x" << c.height;
    }
    kyr::Settings::getInstance()->clear();

    EXPECT_FALSE(bridge->getAppSession()) << "a fresh launch has no session";
    bridge->setAppSession(true);
    // No address was opened before this, so the departure counts as the player's own and clears
    // the flag.
    bridge->onEnterBackground();
    EXPECT_FALSE(bridge->getAppSession()) << "leaving the game on one's own ends the session";
    bridge->onEnterForeground();
    // Coming back to the foreground is not relied on to restore the session, so it is set again
    // for the second half.
    bridge->setAppSession(true);
    // The order matters: the address is opened before the game goes to the background, and that is
    // what lets the session outlast the departure.
    bridge->openUrl("https://example.invalid/", true);
    bridge->onEnterBackground();
    EXPECT_TRUE(bridge->getAppSession()) << "the browser the game opened keeps it";
}

TEST(BrowserLauncher, OpensOnlyWebAndMailAddresses) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.invalid/a?b=c", true},
        {"HTTP://example.invalid", true},
        {"mailto:?subject=x", true},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"https://a\nb", false},
        {"market://details?id=x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktop::BrowserLauncher::isOpenableUrl(c.url), c.openable) << c.url;
}
