#include "kiln/editor-support/kilnbuilder/KLBSoundEffect.h"

namespace kiln::kilnbuilder {

KLBSoundEffect::Player& KLBSoundEffect::player()
{
    static Player installed;
    return installed;
}

void KLBSoundEffect::setPlayer(Player newPlayer)
{
    player() = std::move(newPlayer);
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
