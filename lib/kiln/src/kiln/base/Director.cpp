#include "kiln/base/Director.h"

#include "kiln/2d/ActionManager.h"
#include "kiln/2d/AnimationCache.h"
#include "kiln/2d/FontAtlasPool.h"
#include "kiln/2d/FontFNT.h"
#include "kiln/2d/FontFreeType.h"
#include "kiln/2d/Scene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Console.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/Log.h"
#include "kiln/base/PoolManager.h"
#include "kiln/base/Scheduler.h"
#include "kiln/base/UserDefault.h"
#include "kiln/platform/Application.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/GLView.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/FrameBuffer.h"
#include "kiln/renderer/GLProgramCache.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <climits>

namespace kiln {

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_BEFORE_UPDATE = "director_before_update";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_RESET = "director_reset";

namespace {
// Read without a lock by `kiln::log` on other threads.
std::atomic<Director*> s_sharedDirector { nullptr };
Director::SteadyClock s_clock;
} // namespace

Director* Director::getInstance()
{
    Director* director = s_sharedDirector.load();
    if (!director) {
        director = new Director();
        s_sharedDirector.store(director);
        director->init();
    }
    return director;
}

Director* Director::getInstanceIfExists()
{
    return s_sharedDirector.load();
}

void Director::destroyInstance()
{
    Director* director = s_sharedDirector.load();
    if (!director) {
        return;
    }
    director->purgeDirector();
}

void Director::setSteadyClock(SteadyClock clock)
{
    s_clock = std::move(clock);
}

std::chrono::steady_clock::time_point Director::now()
{
    return s_clock ? s_clock() : std::chrono::steady_clock::now();
}

Director::Director() = default;

bool Director::init()
{
    setDefaultValues();

    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.reserve(15);
    _accumDt = 0.0f;
    _frameRate = 0.0f;
    _totalFrames = 0;
    _lastUpdate = now();
    _secondsPerFrame = 1.0f;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _invalid = false;
    _winSizeInPoints = Size::ZERO;
    _openGLView = nullptr;
    _contentScaleFactor = 1.0f;

    _console = new Console();
    setLogConsole(_console);

    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions advance before every other per-frame update.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);

    _eventDispatcher = new EventDispatcher();
    _eventAfterDraw = new EventCustom(EVENT_AFTER_DRAW);
    _eventAfterDraw->setUserData(this);
    _eventAfterVisit = new EventCustom(EVENT_AFTER_VISIT);
    _eventAfterVisit->setUserData(this);
    _eventBeforeUpdate = new EventCustom(EVENT_BEFORE_UPDATE);
    _eventBeforeUpdate->setUserData(this);
    _eventAfterUpdate = new EventCustom(EVENT_AFTER_UPDATE);
    _eventAfterUpdate->setUserData(this);
    _eventProjectionChanged = new EventCustom(EVENT_PROJECTION_CHANGED);
    _eventProjectionChanged->setUserData(this);
    _eventResetDirector = new EventCustom(EVENT_RESET);

    _textureCache = new TextureCache();
    _renderer = new Renderer();
    initMatrixStack();
    return true;
}

Director::~Director()
{
    if (_runningScene) {
        _runningScene->release();
        _runningScene = nullptr;
    }
    _scenesStack.clear();
    if (_scheduler) {
        _scheduler->release();
    }
    if (_actionManager) {
        // A node held only by its actions holds the manager in turn: break that cycle.
        _actionManager->removeAllActions();
        _actionManager->release();
    }
    for (EventCustom* event : { _eventAfterUpdate, _eventAfterDraw, _eventAfterVisit, _eventBeforeUpdate,
             _eventResetDirector, _eventProjectionChanged }) {
        if (event) {
            event->release();
        }
    }
    if (_notificationNode) {
        _notificationNode->release();
        _notificationNode = nullptr;
    }
    releaseStatsLabels();
    if (_defaultFBO) {
        _defaultFBO->release();
        _defaultFBO = nullptr;
    }
    delete _renderer;
    if (_console) {
        setLogConsole(nullptr);
        _console->release();
    }
    if (_eventDispatcher) {
        _eventDispatcher->release();
    }
    if (_textureCache) {
        _textureCache->release();
    }
    Configuration::destroyInstance();
    s_sharedDirector.store(nullptr);
}

void Director::setDefaultValues()
{
    Configuration* conf = Configuration::getInstance();

    const double fps = conf->getNumber("kiln.fps", 60.0);
    _oldAnimationInterval = _animationInterval = static_cast<float>(1.0 / fps);

    _displayStats = conf->getBool("kiln.display_fps", false);

    const std::string projection = conf->getString("kiln.gl.projection", "3d");
    if (projection == "3d") {
        _projection = Projection::_3D;
    } else if (projection == "2d") {
        _projection = Projection::_2D;
    } else if (projection == "custom") {
        _projection = Projection::CUSTOM;
    }

    const std::string pixelFormat = conf->getString("kiln.texture.pixel_format_for_png", "rgba8888");
    if (pixelFormat == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    } else if (pixelFormat == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    } else if (pixelFormat == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    }

    Image::setPVRImagesHavePremultipliedAlpha(
        conf->getBool("kiln.texture.pvrv2_has_alpha_premultiplied", false));
}

void Director::setOpenGLView(GLView* openGLView)
{
    if (_openGLView == openGLView) {
        return;
    }
    // The new view's context is current: its limits (texture size, compressed formats)
    // are what every texture is checked against from here on.
    if (openGLView) {
        Configuration::getInstance()->gatherGPUInfo();
        openGLView->retain();
    }
    if (_openGLView) {
        _openGLView->release();
    }
    _openGLView = openGLView;
    if (_openGLView) {
        _winSizeInPoints = _openGLView->getDesignResolutionSize();
        _isStatusLabelUpdated = true;
        setGLDefaultValues();
        _renderer->initGLView();
        _eventDispatcher->setEnabled(true);
        experimental::FrameBuffer* defaultFBO = experimental::FrameBuffer::getOrCreateDefaultFBO(_openGLView);
        if (defaultFBO != _defaultFBO) {
            if (defaultFBO) {
                defaultFBO->retain();
            }
            if (_defaultFBO) {
                _defaultFBO->release();
            }
            _defaultFBO = defaultFBO;
        }
    }
}

// ---- animation ----

void Director::setAnimationInterval(float interval)
{
    _animationInterval = interval;
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::startAnimation()
{
    _lastUpdate = now();
    _invalid = false;
    _kilnThreadId = std::this_thread::get_id();
    if (Application* application = Application::getInstance()) {
        application->setAnimationInterval(_animationInterval);
    }
    setNextDeltaTimeZero(true);
}

void Director::pause()
{
    if (_paused) {
        return;
    }
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(1.0f / 4.0f);
    _paused = true;
}

void Director::resume()
{
    if (!_paused) {
        return;
    }
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    setNextDeltaTimeZero(true);
}

// ---- the frame ----

void Director::calculateDeltaTime()
{
    const auto current = now();
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        const auto micros
            = std::chrono::duration_cast<std::chrono::microseconds>(current - _lastUpdate).count();
        _deltaTime = static_cast<float>(micros) / 1000000.0f;
        // A clock that went backwards gives no negative time.
        if (!(_deltaTime >= 0.0f)) {
            _deltaTime = 0.0f;
        }
    }
    _lastUpdate = current;
}

void Director::mainLoop()
{
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (!_invalid) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void Director::drawScene()
{
    calculateDeltaTime();

    if (_openGLView) {
        _openGLView->pollEvents();
    }

    if (!_paused) {
        _eventDispatcher->dispatchEvent(_eventBeforeUpdate);
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    _renderer->clear();
    experimental::FrameBuffer::clearAllFBOs();

    if (_nextScene) {
        setNextScene();
    }

    if (_runningScene) {
        _renderer->clearDrawStats();
        if (_openGLView) {
            _openGLView->renderScene(_runningScene, _renderer);
        }
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }

    if (_notificationNode) {
        _notificationNode->visit(_renderer, Mat4::IDENTITY, 0);
    }

    showStats();

    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);

    ++_totalFrames;

    if (_openGLView) {
        _openGLView->swapBuffers();
    }

    if (_displayStats) {
        calculateMPF();
    }
}

// ---- scenes ----

void Director::runWithScene(Scene* scene)
{
    if (!scene || _runningScene) {
        return;
    }
    _scenesStack.pushBack(scene);
    _nextScene = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    if (scene == _nextScene) {
        return;
    }
    if (_nextScene) {
        if (_nextScene->isRunning()) {
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene = nullptr;
    }
    _sendCleanupToScene = true;
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
}

void Director::setNextScene()
{
    const bool runningIsTransition = _runningScene && _runningScene->isTransitionScene();
    const bool nextIsTransition = _nextScene->isTransitionScene();

    // Across a transition the transition scene itself tells the scenes it shows that
    // they leave and enter.
    if (!nextIsTransition && _runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) {
            _runningScene->cleanup();
        }
    }
    if (_runningScene) {
        _runningScene->release();
    }
    _runningScene = _nextScene;
    _nextScene->retain();
    _nextScene = nullptr;
    if (!runningIsTransition && _runningScene) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_scenesStack.empty()) {
        return;
    }
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    Scene* top = _scenesStack.back();
    if (_nextScene && _nextScene != top) {
        _nextScene->cleanup();
    }
    _nextScene = top;
}

void Director::popScene(Scene* transition)
{
    if (_scenesStack.empty()) {
        return;
    }
    _scenesStack.popBack();
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    if (_nextScene && _nextScene != transition) {
        _nextScene->cleanup();
    }
    _nextScene = transition;
    // The previous scene is shown by the transition, which takes its place on the stack.
    _scenesStack.popBack();
    if (transition) {
        _scenesStack.pushBack(transition);
    }
}

// ---- teardown ----

void Director::reset()
{
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;

    _eventDispatcher->dispatchEvent(_eventResetDirector);

    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    _scenesStack.clear();
    stopAnimation();
    releaseStatsLabels();
    _isStatusLabelUpdated = true;

    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    FontFNT::purgeCachedData();
    FontAtlasPool::purgeCachedData();
    FontFreeType::shutdownFreeType();

    GLProgramCache::destroyInstance();
    GLProgramStateCache::destroyInstance();
    GL::invalidateStateCache();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();

    if (_textureCache) {
        _textureCache->waitForQuit();
        _textureCache->release();
        _textureCache = nullptr;
    }
}

void Director::purgeDirector()
{
    reset();
    if (_openGLView) {
        // The view's end closes the window and drops the director's reference.
        GLView* view = _openGLView;
        _openGLView = nullptr;
        view->end();
    }
    release();
}

void Director::purgeCachedData()
{
    FontFNT::purgeCachedData();
    FontAtlasPool::purgeCachedData();
    if (_openGLView && _textureCache) {
        SpriteFrameCache::getInstance()->removeUnreferencedSpriteFrames();
        _textureCache->removeUnusedTextures();
    }
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::onGLViewResolutionChanged(const Size& designResolutionSize)
{
    _winSizeInPoints = designResolutionSize;
    _isStatusLabelUpdated = true;
    // The projection (and with it the viewport) follows the new window size.
    setProjection(_projection);
}

} // namespace kiln
