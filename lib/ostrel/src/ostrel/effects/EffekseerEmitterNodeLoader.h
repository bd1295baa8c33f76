#pragma once

#include "kiln/editor-support/kilnbuilder/NodeLoader.h"

namespace ostrel::EffekseerLoaderDetail {

// Loader of the layout node type "EffekseerEmitter": an effect emitter on the effect
// holder's manager, configured from the node's custom properties "loader", "assetPath"
// or "assetName", "playOnEnter", "rememberPlayStart", "rememberPlayTimeout" (seconds, 0
// when absent), "isLooping", "removeOnStop" and "speed" (1 when absent).
class EffekseerEmitterNodeLoader : public kiln::kilnbuilder::NodeLoader {
public:
    static EffekseerEmitterNodeLoader* loader();

    void parseProperties(kiln::Node* node, kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;

protected:
    kiln::Node* createNode(kiln::Node* parent, kiln::kilnbuilder::KLBReader* reader) override;
};

} // namespace ostrel::EffekseerLoaderDetail
