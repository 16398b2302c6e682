// Runs a `--script` against the live game, frame by frame: waits in game time, taps and drags as a
// finger, the back key, screenshots, expectations on the running scene and the visible nodes, tree
// dumps and moves of the wall clock.
#pragma once

#include "hosts/desktop/Script.h"

#include "engine/base/Types.h"
#include "engine/input/EventDispatcher.h"

#include <string>

namespace kyr {
class Node;
}

namespace desktop {

class SessionStats;

class ScriptRunner final {
public:
    explicit ScriptRunner(Script script);

    // Where `stats LABEL` writes its snapshot (null: the command fails, naming the setting).
    void setSessionStats(SessionStats* stats) { sessionStats = stats; }
    // Screenshots, tree dumps and stats snapshots taken so far (a frame that took one is no steady frame).
    [[nodiscard]] unsigned long getRecordsTaken() const { return recordsTaken; }

    // Called once a frame, after the director's frame of dt seconds (so the script sees what it drew):
    // runs every command whose turn has come (a wait, a tap's lift or a drag spans frames).
    void update(float dt);
    // True when the script has quit, ended or failed.
    [[nodiscard]] bool isFinished() const { return finished; }
    // 0 after quit or the end of the script, 1 after a failed expectation or action.
    [[nodiscard]] int getExitCode() const { return exitCode; }

    // --- Node lookup (also used by tests) ---
    // Whether a node answers to the name: its own name, the names of LookupNamed, or a sprite's image
    // file or frame name.
    [[nodiscard]] static bool answersTo(const kyr::Node* node, const std::string& name);
    // The n-th (from 1) node of the running scene answering to the name that is visible (with every
    // ancestor) and touchable, front-most first; null when there is none.
    [[nodiscard]] static kyr::Node* findTouchable(const std::string& name, int n);
    // Some node of the running scene answering to the name that is visible with every ancestor.
    [[nodiscard]] static kyr::Node* findVisible(const std::string& name);
    // The running scene's node tree, one node a line, then the host's record of dismissed interactions.
    [[nodiscard]] static std::string dumpTree();
    // The name of the running scene (its class when unnamed); during a fade "a transition to NAME", so
    // that expect-scene matches only once the new scene runs on its own.
    [[nodiscard]] static std::string runningSceneName();
    // Script file names are relative to the working directory of the run.
    [[nodiscard]] static std::string fromWorkingDir(const std::string& path);

private:
    // Runs the current command; false when it has to wait for later frames.
    bool runCommand(const ScriptCommand& c, float dt);
    void fail(const ScriptCommand& c, const std::string& why);
    void touch(kyr::TouchPhase phase, const kyr::Vec2& point);

    Script script;
    size_t next = 0;
    double commandElapsed = 0;
    bool commandStarted = false;
    bool fingerDown = false;
    kyr::Vec2 fingerAt; // where the scripted finger went down
    kyr::Vec2 dragTo;   // where the drag being made ends
    bool finished = false;
    int exitCode = 0;
    SessionStats* sessionStats = nullptr;
    unsigned long recordsTaken = 0;
};

} // namespace desktop
