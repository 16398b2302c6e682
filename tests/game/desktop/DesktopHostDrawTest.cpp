// What a headless run draws, by the host.draw setting: only the pictures' frames unless it says "all"; a value it
// does not know is reported and leaves the default.
#include "hosts/desktop/DesktopHost.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

TEST(DesktopHostDraw, OnlyThePicturesFramesUnlessTheSettingSaysAll) {
    const struct {
        const char* value;
        bool capturesOnly;
        int logLines;
    } cases[] = {{"", true, 0}, {"captures", true, 0}, {"all", false, 0}, {"every", true, 1}, {"ALL", true, 1}};
    for (const auto& c : cases) {
        LogCapture logs;
        EXPECT_EQ(desktop::DesktopHost::drawsOnlyCaptures(c.value), c.capturesOnly) << '"' << c.value << '"';
        EXPECT_EQ(logs.count(desktop::DesktopHost::DRAW_SETTING), c.logLines) << '"' << c.value << '"';
    }
}
