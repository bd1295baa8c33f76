#pragma once

#include "kiln/2d/Sprite.h"
#include "kiln/editor-support/kilnbuilder/NodeLoaderListener.h"

// A sprite placed by a layout that plays a small built-in movement once the layout has
// loaded it. The layout's integer property "animation" chooses the movement (type 1 unless
// set); the pose the layout gave the sprite is recorded at load so that every movement
// starts from it. Main thread only.
class CVAnimatedSprite : public kiln::Sprite, public kiln::kilnbuilder::NodeLoaderListener {
public:
    struct Pose {
        float x = 0.0f;
        float y = 0.0f;
        float scaleX = 0.0f;
        float scaleY = 0.0f;
        float rotation = 0.0f;
    };

    CVAnimatedSprite();
    ~CVAnimatedSprite() override;

    int getAnimationType() const { return _animationType; }
    void setAnimationType(int type) { _animationType = type; }
    const Pose& getLoadedPose() const { return _loadedPose; }

    // Records the pose, then starts the movement of the sprite's type.
    void onNodeLoaded(kiln::Node* node, kiln::kilnbuilder::NodeLoader* loader) override;

protected:
    // The movement of each type; none in this class.
    virtual void startMovement();

private:
    int _animationType = 1;
    Pose _loadedPose;
};
