#pragma once

// One named timeline of a layout file: duration, ids, and its callback and sound
// channels. The chained id is -1 when nothing follows. Main thread only.

#include "kiln/base/Ref.h"
#include "kiln/base/RefPtr.h"
#include "kiln/editor-support/kilnbuilder/KLBSequenceProperty.h"

#include <string>

namespace kiln::kilnbuilder {

class KLBSequence : public Ref {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int id) { _sequenceId = id; }
    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int id) { _chainedSequenceId = id; }
    KLBSequenceProperty* getCallbackChannel() const { return _callbackChannel.get(); }
    void setCallbackChannel(KLBSequenceProperty* channel) { _callbackChannel = channel; }
    KLBSequenceProperty* getSoundChannel() const { return _soundChannel.get(); }
    void setSoundChannel(KLBSequenceProperty* channel) { _soundChannel = channel; }

private:
    float _duration = 0;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = -1;
    RefPtr<KLBSequenceProperty> _callbackChannel;
    RefPtr<KLBSequenceProperty> _soundChannel;
};

} // namespace kiln::kilnbuilder
