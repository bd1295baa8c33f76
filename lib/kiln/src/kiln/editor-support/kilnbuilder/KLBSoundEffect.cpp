#include "kiln/editor-support/kilnbuilder/KLBSoundEffect.h"

#include "kiln/audio/SimpleAudioEngine.h"

namespace kiln::kilnbuilder {

namespace {
// Layout sounds play once through the simple audio engine unless another player is set.
void playThroughSimpleAudioEngine(const std::string& file, float pitch, float pan, float gain)
{
    KilnAudio::SimpleAudioEngine::getInstance()->playEffect(file.c_str(), false, pitch, pan, gain);
}
} // namespace

KLBSoundEffect::Player& KLBSoundEffect::player()
{
    static Player installed = playThroughSimpleAudioEngine;
    return installed;
}

void KLBSoundEffect::setPlayer(Player newPlayer)
{
    player() = newPlayer ? std::move(newPlayer) : Player(playThroughSimpleAudioEngine);
}

KLBSoundEffect* KLBSoundEffect::actionWithSoundFile(
    const std::string& file, float pitch, float pan, float gain)
{
    auto* action = new KLBSoundEffect();
    action->_soundFile = file;
    action->_pitch = pitch;
    action->_pan = pan;
    action->_gain = gain;
    action->autorelease();
    return action;
}

KLBSoundEffect* KLBSoundEffect::clone() const
{
    return actionWithSoundFile(_soundFile, _pitch, _pan, _gain);
}

void KLBSoundEffect::update(float)
{
    if (player()) {
        player()(_soundFile, 1.0f, 0.0f, 1.0f);
    }
}

} // namespace kiln::kilnbuilder
