// kyrcard-tool's data commands, run as the real program: answers, exit codes, and dump-store on a
// store written through DataManager.
#include "DataTestEnvironment.h"

#include "src/data/DataEncryptor.h"
#include "tests/support/ToolProcess.h"

using DataToolCommandsTest = DataTestEnvironment;

// Exit codes separate the kinds of failure: 1 when the arguments are well formed but the text does
// not decrypt, 2 when an argument is absent, surplus or not acceptable.
TEST_F(DataToolCommandsTest, AnswersOneLineEach) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // Computed in this process, so the tool and the game's own encoder have to agree.
    const std::string hash = DataEncryptor::getInstance()->toHash("507f1f77bcf86cd799439011", "s");
    // A stored empty value prints an empty line with exit 0, while a wrong key prints nothing and
    // exits 1, although the decryptor itself returns an empty string for both.
    const Case cases[] = {
        {{"encrypt", "300"}, 0, "AsmSj9O4Epc=\n"},
        {{"encrypt", "--key", "Plumb+rive/Q", "300"}, 0, "AsmSj9O4Epc=\n"},
        {{"encrypt", ""}, 0, "AAAAAA==\n"},
        {{"decrypt", "AsmSj9O4Epc="}, 0, "300\n"},
        {{"decrypt", "AAAAAA=="}, 0, "\n"},
        {{"decrypt", "--key", "other", "AsmSj9O4Epc="}, 1, ""},
        {{"hashid-encode", "s", "507f1f77bcf86cd799439011"}, 0, hash + "\n"},
        {{"hashid-decode", "s", hash}, 0, "507f1f77bcf86cd799439011\n"},
        {{"digits-encode", "25123", "0", "0"}, 0, "G865\n"},
        {{"digits-decode", "G865", "0", "0"}, 0, "25123\n"},
        {{"encrypt"}, 2, ""},
        {{"encrypt", "--key"}, 2, ""},
        {{"decrypt", "a", "b"}, 2, ""},
        {{"hashid-encode", "s"}, 2, ""},
        {{"digits-encode", "25123", "x", "0"}, 2, ""},
        {{"digits-encode", "26123", "0", "0"}, 2, ""},
        {{"digits-decode", "G8x5", "0", "0"}, 2, ""},
        {{"dump-store"}, 2, ""},
        {{"dump-store", "--data-dir"}, 2, ""},
    };
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_EQ(run.out, c.out) << c.args[0];
    }
}

TEST_F(DataToolCommandsTest, DumpStoreSortsAndDecrypts) {
    DataManager::getInstance()->saveData("KEY_GAME_COIN", 300, true);
    DataManager::getInstance()->saveData(std::string("KEY_B_TEXT"), "a\tb\nc", true);
    store->setStringForKey("AUDIO_BGM_VOLUME", "0.5");
    // Neither this text nor the plain volume above decrypts, so the dump shows both as they are
    // stored.
    store->setStringForKey("KEY_DAMAGED", "AAAAAQ==");
    // The tool opens the same file from another process, so this one lets go of it first.
    store.reset();
    DataManager::getInstance()->setUserDefault(nullptr);

    ToolRun run = runTool({"dump-store", "--data-dir", dataDir});
    EXPECT_EQ(run.status, 0);
    // Keys come out in sorted order, and tabs and line breaks inside a value are escaped so that
    // each entry stays on one line with a single real tab.
    EXPECT_EQ(run.out, "AUDIO_BGM_VOLUME\t0.5\nKEY_B_TEXT\ta\\tb\\nc\nKEY_DAMAGED\tAAAAAQ==\nKEY_GAME_COIN\t300\n");
    EXPECT_EQ(runTool({"dump-store", "--data-dir", dataDir + "/nowhere"}).status, 1);
    openStore();
}
