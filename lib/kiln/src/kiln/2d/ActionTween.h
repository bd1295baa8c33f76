#pragma once

#include "kiln/2d/ActionInterval.h"

#include <string>

namespace kiln {

// Implemented by objects whose named float values can be driven by an ActionTween.
class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() { }
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Drives one named value of its target from `from` to `to` over the duration. The target
// must implement ActionTweenDelegate; on any other node the action does nothing.
// Main thread only.
class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);

    bool initWithDuration(float duration, const std::string& key, float from, float to);

    ActionTween* clone() const override;
    ActionTween* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

private:
    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
    ActionTweenDelegate* _delegate = nullptr;
};

} // namespace kiln
