// The script runner.
#include "hosts/desktop/ScriptRunner.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/Utf8.h"
#include "engine/base/WallClock.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/TextInput.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/ScreenCapture.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/LookupNamed.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingArea.h"
#include "engine/ui/Widget.h"
#include "hosts/desktop/HostRecord.h"
#include "hosts/desktop/SessionStats.h"
#include "src/app/Game.h"
#include "src/app/StringSplit.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace desktop {
namespace {

// The finger id of scripted touches, far from the mouse's.
constexpr int SCRIPT_FINGER = 9;

bool isShown(const kyr::Node* node) {
    for (const kyr::Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

// The shown nodes of a subtree front-most first: the reverse of drawing order (children in z order, those of
// negative z drawn before their parent and the rest after it). A hidden node and everything under it are left
// out; the subtree's root is taken as shown (the caller checks its ancestors).
void collectShownFrontFirst(kyr::Node* node, std::vector<kyr::Node*>& out) {
    const auto& children = node->getChildren();
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->getLocalZOrder() >= 0; ++it)
        if ((*it)->isVisible())
            collectShownFrontFirst(*it, out);
    out.push_back(node);
    for (; it != children.rend(); ++it)
        if ((*it)->isVisible())
            collectShownFrontFirst(*it, out);
}

std::string className(const kyr::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

// The node's own name first, then the names it answers to as LookupNamed (each once).
std::vector<std::string> lookupNames(const kyr::Node* node) {
    std::vector<std::string> candidates;
    candidates.push_back(node->getName());
    if (auto* named = dynamic_cast<const kyr::LookupNamed*>(node))
        named->appendLookupNames(candidates);
    std::vector<std::string> names;
    for (auto& name : candidates)
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    return names;
}

// What a layout check needs beside the local geometry: the content box in world (design) coordinates, the
// opacity as drawn, whether the node is a button, takes touches or is disabled, and the rectangle a clipping
// node cuts its descendants to.
std::string layoutFacts(const kyr::Node* node) {
    const kyr::Size s = node->getContentSize();
    const kyr::Rect box = node->getNodeToWorldTransform().applyToRect(kyr::Rect(0, 0, s.width, s.height));
    char text[200];
    std::snprintf(text, sizeof text, " world=(%.1f,%.1f,%.1f,%.1f) alpha=%d", box.getMinX(), box.getMinY(),
                  box.getMaxX(), box.getMaxY(), node->getDisplayedOpacity());
    std::string facts = text;
    if (dynamic_cast<const kyr::ui::Button*>(node))
        facts += " button";
    auto* widget = dynamic_cast<const kyr::ui::Widget*>(node);
    if (widget && !widget->isEnabled())
        facts += " disabled";
    auto* named = dynamic_cast<const kyr::LookupNamed*>(node);
    bool touchable = widget ? widget->isLookupTouchable()
                            : (!named || named->isLookupTouchable()) &&
                                  kyr::Director::getInstance()->getEventDispatcher()->hasEventListenersForTarget(
                                      const_cast<kyr::Node*>(node));
    if (touchable)
        facts += " touchable";
    kyr::Rect clip;
    if (auto* area = dynamic_cast<const kyr::ui::ClippingArea*>(node); area && area->getClippingWorldRect(clip)) {
        std::snprintf(text, sizeof text, " clip=(%.1f,%.1f,%.1f,%.1f)", clip.getMinX(), clip.getMinY(), clip.getMaxX(),
                      clip.getMaxY());
        facts += text;
    }
    return facts;
}

// What a player reads on a label, last on its line: ` text="..."` with line breaks as \n and quotes and
// backslashes escaped; nothing for other nodes.
std::string labelText(const kyr::Node* node) {
    const std::string* text = nullptr;
    if (auto* label = dynamic_cast<const kyr::Label*>(node))
        text = &label->getString();
    else if (auto* digits = dynamic_cast<const kyr::CharMapLabel*>(node))
        text = &digits->getString();
    if (!text)
        return {};
    std::string out = " text=\"";
    for (char c : *text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

void dumpNode(const kyr::Node* node, int depth, std::ostringstream& out) {
    out << std::string(depth * 2, ' ') << className(node);
    for (const auto& name : lookupNames(node))
        out << " \"" << name << "\"";
    const kyr::Vec2 p = node->getPosition();
    const kyr::Size s = node->getContentSize();
    char geometry[160];
    std::snprintf(geometry, sizeof geometry, " tag=%d pos=(%.1f,%.1f) size=(%.1f,%.1f) z=%d opacity=%d%s",
                  node->getTag(), p.x, p.y, s.width, s.height, node->getLocalZOrder(), node->getOpacity(),
                  node->isVisible() ? "" : " hidden");
    out << geometry << layoutFacts(node) << labelText(node) << "\n";
    for (const kyr::Node* child : node->getChildren())
        dumpNode(child, depth + 1, out);
}

std::string sceneLabel(const kyr::Scene* scene) {
    if (!scene)
        return "(none)";
    return scene->getName().empty() ? className(scene) : scene->getName();
}

kyr::Scene* sceneShown() {
    auto* director = kyr::Director::getInstance();
    kyr::Scene* scene = director->getRunningScene();
    if (auto* transition = dynamic_cast<kyr::TransitionScene*>(scene))
        return transition->getInScene();
    return scene;
}

// Where a finger touches a node: its centre in world space.
// The point at fractions (fx, fy) of a node's box from its bottom left, in world space.
kyr::Vec2 pointIn(const kyr::Node* node, float fx, float fy) {
    const kyr::Size s = node->getContentSize();
    return node->convertToWorldSpace(kyr::Vec2(s.width * fx, s.height * fy));
}

kyr::Vec2 centreOf(const kyr::Node* node) {
    return pointIn(node, 0.5f, 0.5f);
}

} // namespace

ScriptRunner::ScriptRunner(Script script_) : script(std::move(script_)) {}

// --- Node lookup ---

bool ScriptRunner::answersTo(const kyr::Node* node, const std::string& name) {
    // Asked of every node of the tree, every frame while a script waits for one: the node's own name answers
    // without building the list of names.
    if (name.empty())
        return false;
    if (node->getName() == name)
        return true;
    auto* named = dynamic_cast<const kyr::LookupNamed*>(node);
    if (!named)
        return false;
    static std::vector<std::string> names; // the script runs on the main thread; kept to reuse its memory
    names.clear();
    named->appendLookupNames(names);
    return std::find(names.begin(), names.end(), name) != names.end();
}

kyr::Node* ScriptRunner::findTouchable(const std::string& name, int n) {
    kyr::Scene* scene = sceneShown();
    if (!scene)
        return nullptr;
    if (!isShown(scene))
        return nullptr;
    std::vector<kyr::Node*> nodes;
    collectShownFrontFirst(scene, nodes);
    auto* dispatcher = kyr::Director::getInstance()->getEventDispatcher();
    for (kyr::Node* node : nodes) {
        if (!answersTo(node, name))
            continue;
        auto* named = dynamic_cast<kyr::LookupNamed*>(node);
        bool touchable = named ? named->isLookupTouchable() : dispatcher->hasEventListenersForTarget(node);
        if (touchable && --n == 0)
            return node;
    }
    return nullptr;
}

kyr::Node* ScriptRunner::findVisible(const std::string& name) {
    kyr::Scene* scene = sceneShown();
    if (!scene)
        return nullptr;
    if (!isShown(scene))
        return nullptr;
    std::vector<kyr::Node*> nodes;
    collectShownFrontFirst(scene, nodes);
    for (kyr::Node* node : nodes)
        if (answersTo(node, name))
            return node;
    return nullptr;
}

std::string ScriptRunner::runningSceneName() {
    kyr::Scene* scene = kyr::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<kyr::TransitionScene*>(scene))
        return "a transition to " + sceneLabel(transition->getInScene());
    return sceneLabel(scene);
}

std::string ScriptRunner::fromWorkingDir(const std::string& path) {
    std::error_code ec;
    return std::filesystem::absolute(path, ec).string();
}

std::string ScriptRunner::dumpTree() {
    std::ostringstream out;
    auto* director = kyr::Director::getInstance();
    if (kyr::Scene* scene = director->getRunningScene())
        dumpNode(scene, 0, out);
    else
        out << "(no running scene)\n";
    // The screen the layout is checked against: the visible area and the usable area's top-right corner.
    const kyr::Vec2 origin = director->getVisibleOrigin();
    const kyr::Size visible = director->getVisibleSize();
    char screen[200];
    std::snprintf(screen, sizeof screen, "screen: visible=(%.1f,%.1f,%.1f,%.1f) usable=(%.1f,%.1f)\n", origin.x,
                  origin.y, origin.x + visible.width, origin.y + visible.height, Game::SCREEN_SIZE.width,
                  Game::SCREEN_SIZE.height);
    out << screen;
    out << "host:\n";
    for (const auto& entry : HostRecord::getInstance()->getEntries())
        out << "  " << entry << "\n";
    return out.str();
}

// --- Running ---

void ScriptRunner::update(float dt) {
    while (!finished) {
        if (next >= script.getCommands().size()) {
            finished = true; // the end of the script ends the run
            return;
        }
        const ScriptCommand& c = script.getCommands()[next];
        if (!commandStarted) {
            commandStarted = true;
            commandElapsed = 0;
        } else {
            commandElapsed += dt;
        }
        if (!runCommand(c, dt))
            return;
        commandStarted = false;
        ++next;
    }
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& why) {
    std::fprintf(stderr, "kyrcard: script line %d: %s: %s\n", c.line, kyr::logSafe(c.source).c_str(),
                 kyr::logSafe(why).c_str());
    finished = true;
    exitCode = 1;
}

void ScriptRunner::touch(kyr::TouchPhase phase, const kyr::Vec2& point) {
    if (auto* view = kyr::Director::getInstance()->getOpenGLView())
        view->injectTouch(phase, SCRIPT_FINGER, point);
}

bool ScriptRunner::runCommand(const ScriptCommand& c, float) {
    using Type = ScriptCommand::Type;
    const bool startsTouch =
        c.type == Type::Tap || c.type == Type::TapIf || c.type == Type::TapAt || c.type == Type::Drag;
    if (startsTouch && !fingerDown && kyr::Director::getInstance()->isInTransition()) {
        // The engine drops touches that begin during a scene fade: the finger waits for the new scene,
        // and the command's time starts once it goes down.
        commandStarted = false;
        return false;
    }
    switch (c.type) {
    case Type::Wait:
        // A wait of S lets exactly the frames of S seconds of game time run.
        return commandElapsed + 1e-6 >= c.seconds;

    case Type::TapIf:
        // A tap on a node that may not be there (a step one side of a two-player game skips): nothing to
        // touch, nothing done.
        if (!fingerDown && !findTouchable(c.text, c.index))
            return true;
        [[fallthrough]];
    case Type::Tap:
    case Type::TapAt: {
        if (fingerDown) { // the frame after the finger went down: lift it where it went down
            touch(kyr::TouchPhase::ENDED, fingerAt);
            fingerDown = false;
            return true;
        }
        fingerAt = kyr::Vec2(c.x1, c.y1);
        if (c.type != Type::TapAt) {
            kyr::Node* node = findTouchable(c.text, c.index);
            if (!node) {
                fail(c, "no visible, touchable node answers to " + c.text + " (#" + std::to_string(c.index) + ")");
                return true;
            }
            fingerAt = centreOf(node);
        }
        touch(kyr::TouchPhase::BEGAN, fingerAt);
        fingerDown = true;
        return false;
    }

    case Type::Drag: {
        if (!fingerDown) {
            fingerAt = kyr::Vec2(c.x1, c.y1);
            dragTo = kyr::Vec2(c.x2, c.y2);
            if (!c.text.empty()) {
                // drag-to: from a point of a touchable node to a point of a visible node (their centres unless
                // the script says), both as they stand now.
                kyr::Node* from = findTouchable(c.text, 1);
                kyr::Node* to = findVisible(c.target);
                if (!from || !to) {
                    fail(c, "no visible" + std::string(from ? " node answers to " + c.target
                                                            : ", touchable node answers to " + c.text));
                    return true;
                }
                fingerAt = pointIn(from, c.fromX, c.fromY);
                dragTo = pointIn(to, c.toX, c.toY);
            }
        }
        const kyr::Vec2 from = fingerAt, to = dragTo;
        if (!fingerDown) {
            touch(kyr::TouchPhase::BEGAN, from);
            fingerDown = true;
            if (c.seconds > 0)
                return false;
        }
        const double t = c.seconds > 0 ? std::min(1.0, commandElapsed / c.seconds) : 1.0;
        touch(kyr::TouchPhase::MOVED, from + (to - from) * static_cast<float>(t));
        if (t < 1.0)
            return false;
        touch(kyr::TouchPhase::ENDED, to);
        fingerDown = false;
        return true;
    }

    case Type::KeyBack:
        if (auto* view = kyr::Director::getInstance()->getOpenGLView())
            view->injectKeyPress(kyr::KeyCode::KEY_BACK);
        return true;

    case Type::Screenshot:
        ++recordsTaken;
        if (kyr::ScreenCapture::captureNow(fromWorkingDir(c.text)).empty())
            fail(c, "the screenshot could not be written");
        return true;

    case Type::ExpectScene: {
        std::string running = runningSceneName();
        if (running != c.text)
            fail(c, "the running scene is " + running);
        return true;
    }

    case Type::ExpectVisible:
        if (!findVisible(c.text))
            fail(c, "no visible node answers to " + c.text + " in " + runningSceneName());
        return true;

    case Type::DumpTree:
        ++recordsTaken;
        if (!kyr::FileUtils::writeFile(fromWorkingDir(c.text), dumpTree()))
            fail(c, "cannot write " + c.text);
        return true;

    case Type::AdvanceClock:
        // The system clock cannot move: the run switches to a virtual clock that starts now.
        if (!kyr::WallClock::isVirtual())
            kyr::WallClock::startAtEpoch(kyr::WallClock::now());
        kyr::WallClock::advance(c.seconds);
        return true;

    case Type::Quit:
        finished = true;
        return true;

    case Type::Stats:
        if (!sessionStats || !sessionStats->isOpen()) {
            fail(c, std::string("no stats file: give --set ") + SessionStats::FILE_SETTING + "=FILE");
            return true;
        }
        ++recordsTaken;
        sessionStats->snapshot(c.text, runningSceneName());
        return true;

    case Type::TypeText: {
        // As the keyboard types: one character after the other into the field that has the keyboard.
        kyr::TextInput* input = kyr::TextInput::getInstance();
        if (!input->isActive()) {
            fail(c, "no edit box has the keyboard in " + runningSceneName());
            return true;
        }
        std::string character;
        for (char32_t codePoint : kyr::utf8::toUtf32(c.text)) {
            character.clear();
            kyr::utf8::append(character, codePoint);
            input->insertText(character);
        }
        return true;
    }

    case Type::KeyBackspace:
        // Deletes the character before the cursor of the edit box being typed into, as the keyboard's key does.
        if (!kyr::TextInput::getInstance()->isActive()) {
            fail(c, "no edit box has the keyboard in " + runningSceneName());
            return true;
        }
        kyr::TextInput::getInstance()->deleteBackward();
        return true;

    case Type::KeyReturn:
        // The return key goes to the edit box being typed into, as on a keyboard; else to the key listeners.
        if (kyr::TextInput::getInstance()->isActive())
            kyr::TextInput::getInstance()->insertReturn();
        else if (auto* view = kyr::Director::getInstance()->getOpenGLView())
            view->injectKeyPress(kyr::KeyCode::KEY_ENTER);
        return true;

    case Type::WaitFor: {
        // A scene counts once it runs on its own (as expect-scene sees it), not while it fades in.
        // NAME|NAME...: whichever comes first.
        for (const std::string& name : split(c.text, '|')) {
            if (runningSceneName() == name)
                return true;
            const kyr::Node* node = findVisible(name);
            if (node && node != sceneShown())
                return true;
        }
        if (commandElapsed + 1e-6 >= c.seconds) {
            fail(c, "neither a scene nor a visible node " + c.text + " appeared within " +
                        kyr::formatFloat(c.seconds, 6) + " s; the running scene is " + runningSceneName());
        }
        return finished;
    }
    }
    return true;
}

} // namespace desktop
