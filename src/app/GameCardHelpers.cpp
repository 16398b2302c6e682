// The Game facade's card picture helpers: the outline shader applied to a sprite, and the floating numbers.
#include "src/app/Game.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float OUTLINE_SIZE = 10.0f;

// Floating number: start and end offsets below the position, the move's and the fade's timing.
constexpr float RISING_START_DROP = 50.0f;
constexpr float SINKING_START_DROP = 30.0f;
constexpr float MOVE_SECONDS = 0.5f;
constexpr float FADE_DELAY_SECONDS = 0.3f;
constexpr float FADE_SECONDS = 0.2f;

// The cached outline program, built on first use from the shader file and the standard vertex shader.
kyr::GLProgram* outlineProgram() {
    auto* cache = kyr::GLProgramCache::getInstance();
    if (kyr::GLProgram* program = cache->getGLProgram(Game::SHADER_OUTLINE_STROKE))
        return program;
    // A missing or broken shader file is logged by the engine each time it is tried; the outline then stays a
    // plain copy hidden behind the sprite it outlines.
    kyr::GLProgram* program = kyr::GLProgram::createWithFragmentFile(Game::OUTLINE_SHADER_FILE);
    if (program)
        cache->addGLProgram(program, Game::SHADER_OUTLINE_STROKE);
    return program;
}

} // namespace

void Game::addOutline(kyr::Sprite* sprite, const kyr::Color3B& color) {
    if (!sprite)
        return;
    kyr::GLProgram* program = outlineProgram();
    if (!program)
        return;
    kyr::GLProgramState* state = kyr::GLProgramState::create(program);
    if (!state)
        return;
    const kyr::Size& size = sprite->getContentSize();
    state->setUniformFloat("outlineSize", OUTLINE_SIZE);
    state->setUniformVec3("outlineColor", color.r / 255.0f, color.g / 255.0f, color.b / 255.0f);
    state->setUniformVec2("textureSize", kyr::Vec2(size.width, size.height));
    state->setUniformVec3("foregroundColor", 1.0f, 1.0f, 1.0f);
    sprite->setGLProgramState(state);
}

void Game::moveUpNode(kyr::Node* node, const kyr::Vec2& position, bool rising) {
    if (!node)
        return;
    const float startDrop = rising ? RISING_START_DROP : SINKING_START_DROP;
    const float endDrop = rising ? SINKING_START_DROP : RISING_START_DROP;
    node->setPosition(position - kyr::Vec2(0, startDrop));
    node->runAction(
        kyr::Sequence::create(kyr::Spawn::create(kyr::MoveTo::create(MOVE_SECONDS, position - kyr::Vec2(0, endDrop)),
                                                 kyr::Sequence::create(kyr::DelayTime::create(FADE_DELAY_SECONDS),
                                                                       kyr::FadeOut::create(FADE_SECONDS))),
                              kyr::RemoveSelf::create()));
}
