#pragma once

// A root controller over a real director on the shared GL context: the root's update is
// scheduled on the engine's scheduler every frame, and frames run through the director's
// main loop with a hand-driven clock.

#include "RecordingController.h"
#include "kiln/extensions/GlDirectorFixture.h"

#include "ostrel/dispatch/KLFuncUpdate.h"
#include "ostrel/mvc/PopupController.h"
#include "ostrel/mvc/RootController.h"
#include "ostrel/mvc/SceneController.h"

#include "kiln/base/Director.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Scheduler.h"

namespace cvmvc::test {

using RecordingScene = Recording<SceneController>;
using RecordingPopup = Recording<PopupController<void>>;

class MvcFixture : public kiln::test::GlDirectorFixture {
protected:
    void SetUp() override
    {
        GlDirectorFixture::SetUp();
        if (HasFatalFailure())
            return;
        root = new RootController();
        root->loadIfNeeded();
        ticker = new ostrel::KLFuncUpdate();
        ticker->setFunction([this](float dt) {
            if (root)
                root->update(dt);
        });
        scheduler()->scheduleUpdate(ticker, 0, false);
        frame(0);
    }
    void TearDown() override
    {
        if (ticker) {
            scheduler()->unscheduleUpdate(ticker);
            ticker->release();
            ticker = nullptr;
        }
        delete root;
        root = nullptr;
        GlDirectorFixture::TearDown();
    }

    static kiln::Scheduler* scheduler() { return kiln::Director::getInstance()->getScheduler(); }
    static kiln::EventDispatcher* dispatcher() { return kiln::Director::getInstance()->getEventDispatcher(); }
    static kiln::Scene* runningScene() { return kiln::Director::getInstance()->getRunningScene(); }

    RecordingScene* scene(const std::string& name) { return new RecordingScene(&log, name, false); }
    RecordingPopup* popup(const std::string& name) { return new RecordingPopup(&log, name, true); }

    // Pushes a scene controller at once and lets its first frame run.
    RecordingScene* pushNow(const std::string& name)
    {
        RecordingScene* controller = scene(name);
        root->pushSceneControllerWithTransition(controller, TransitionConfig::immediate());
        frame(0);
        return controller;
    }

    Log log;
    RootController* root = nullptr;
    ostrel::KLFuncUpdate* ticker = nullptr;
};

} // namespace cvmvc::test
