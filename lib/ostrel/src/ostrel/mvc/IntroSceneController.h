#pragma once

#include "ostrel/mvc/SceneController.h"

#include "kiln/math/Color.h"

#include <memory>
#include <string>

namespace ostrel::skeleton::spine {
class SpineAnimationNode;
}

namespace ostrel {

// The start-up intro: a Spine skeleton animation on the intro colour, with an optional
// sound, framed by short pauses (0.3 s before, 1.0 s after); then the clear colour turns
// black and the controller pops back to its scene mark "intro". The back key is
// swallowed throughout. When the atlas or skeleton cannot be read the intro pops to the
// mark at once; a skeleton without the animation "animation" keeps the pauses only.
// Main thread only.
class IntroSceneController : public cvmvc::SceneController {
public:
    static constexpr const char* kSceneMark = "intro";
    static constexpr const char* kAnimationName = "animation";
    // Share of the visible size the skeleton's bounds may take in each direction.
    static constexpr float kScreenShare = 0.431f;

    IntroSceneController(std::string atlasFile, std::string skeletonFile, std::string soundFile,
        const cvmvc::TransitionConfig& popToMarkTransition);
    ~IntroSceneController() override;

    void setSoundEnabled(bool enabled) { _soundEnabled = enabled; }
    bool isSoundEnabled() const { return _soundEnabled; }

    void load() override;
    void viewDidAppear() override;
    void onBackPressed(bool& handled) override;

    skeleton::spine::SpineAnimationNode* getSkeletonNode() const { return _skeletonNode; }
    float getDelayBefore() const { return _delayBefore; }
    float getDelayAfter() const { return _delayAfter; }
    const kiln::Color4B& getBackgroundColor() const { return _backgroundColor; }

private:
    // Reads the atlas and the skeleton and makes the node; null when either fails.
    skeleton::spine::SpineAnimationNode* createSkeletonNode();

    std::string _atlasFile;
    std::string _skeletonFile;
    std::string _soundFile;
    float _delayBefore = 0.3f;
    float _delayAfter = 1.0f;
    float _soundVolume = 0.8f;
    bool _soundEnabled = true;
    kiln::Color4B _backgroundColor { 27, 26, 46, 255 };
    kiln::Scene* _scene = nullptr; // retained
    skeleton::spine::SpineAnimationNode* _skeletonNode = nullptr; // retained
};

} // namespace ostrel
