#pragma once

#include "kiln/base/Ref.h"
#include "kiln/base/Vector.h"
#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Rect.h"
#include "kiln/math/Size.h"
#include "kiln/math/Vec2.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace kiln {

namespace experimental {
class FrameBuffer;
}

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// The process-wide owner of the frame's machinery: scheduler, action manager, event
// dispatcher, renderer, texture cache and console, plus the running scene. Each `mainLoop`
// measures the delta time, ticks the scheduler (unless paused), renders, swaps the view's
// buffers and drains the autorelease pool. `end` tears the director down at the start of
// the next `mainLoop`. Main thread only (see `getInstanceIfExists` for the one exception).
class Director : public Ref {
public:
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_AFTER_DRAW;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_BEFORE_UPDATE;
    static const char* EVENT_AFTER_UPDATE;
    static const char* EVENT_RESET;

    enum class Projection {
        _2D = 0,
        _3D = 1,
        CUSTOM = 2,
        DEFAULT = _3D,
    };

    // Only the projection stack (type 0) exists; operations on the other types do nothing.
    enum class MATRIX_STACK_TYPE {
        MATRIX_STACK_PROJECTION = 0,
        MATRIX_STACK_MODELVIEW = 1,
        MATRIX_STACK_TEXTURE = 2,
    };

    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    // Creates and initialises the director on first use.
    static Director* getInstance();
    // The director when one exists, without creating it; safe to call from any thread.
    static Director* getInstanceIfExists();
    // Resets and destroys the director at once (tests and shutdown paths that do not run a loop).
    static void destroyInstance();

    // The clock behind delta times; the steady clock unless replaced (tests drive time by hand).
    static void setSteadyClock(SteadyClock clock);
    static std::chrono::steady_clock::time_point now();

    ~Director() override;

    void mainLoop();
    void drawScene();

    void setAnimationInterval(float interval);
    float getAnimationInterval() const { return _animationInterval; }
    void startAnimation();
    void stopAnimation() { _invalid = true; }
    bool isValid() const { return !_invalid; }
    // Scheduler and actions stop; frames are still drawn, four per second.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void end() { _purgeDirectorInNextLoop = true; }
    void purgeCachedData();
    void setDefaultValues();
    // Tears down the running scene, the scheduler's work, listeners and caches.
    void reset();

    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    Console* getConsole() const { return _console; }
    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* openGLView);

    // Scenes: the first one starts the animation; a replacement takes over at the next frame.
    Scene* getRunningScene() const { return _runningScene; }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Pops the top scene; popping the last one ends the director.
    void popScene();
    // Pops back through a transition whose incoming scene the caller built from the
    // previous scene.
    void popScene(Scene* transition);
    size_t getSceneStackSize() const { return _scenesStack.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    Scene* getNextScene() const { return _nextScene; }

    // ---- projection, matrix stacks and coordinates ----
    // Nothing happens while the window size has a zero width or height.
    void setProjection(Projection projection);
    void setViewport();
    void setGLDefaultValues();
    void setClearColor(const Color4F& clearColor);
    void setDepthTest(bool on);
    void setContentScaleFactor(float scaleFactor);
    void setSafeAreaRect(const Rect& rect) { _safeAreaRect = rect; }
    // In points, rounded to whole numbers.
    Rect getSafeAreaRect() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;
    experimental::FrameBuffer* getDefaultFBO() const { return _defaultFBO; }
    // Drawn after the running scene, once per frame.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    void initMatrixStack();
    void resetMatrixStack() { initMatrixStack(); }
    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;
    void pushProjectionMatrix(size_t index);
    void popProjectionMatrix(size_t index);
    void loadProjectionIdentityMatrix(size_t index);
    void loadProjectionMatrix(const Mat4& mat, size_t index);
    const Mat4& getProjectionMatrix(size_t index) const;
    size_t getProjectionMatrixStackSize() const { return _projectionMatrixStackList.size(); }

    Size getWinSize() const { return _winSizeInPoints; }
    // The safe area in window pixels, as the application framework gives it.
    const Rect& getSafeAreaRectInPixels() const { return _safeAreaRect; }
    // The view recomputed its design resolution: the window size follows it.
    void onGLViewResolutionChanged(const Size& designResolutionSize);
    bool isDisplayStats() const { return _displayStats; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    // The statistics overlay's lines (null until display stats draws them).
    LabelAtlas* getFPSLabel() const { return _FPSLabel; }
    LabelAtlas* getDrawnBatchesLabel() const { return _drawnBatchesLabel; }
    LabelAtlas* getDrawnVerticesLabel() const { return _drawnVerticesLabel; }
    float getFrameRate() const { return _frameRate; }
    Projection getProjection() const { return _projection; }
    float getContentScaleFactor() const { return _contentScaleFactor; }
    bool isCullingEnabled() const { return _cullingEnabled; }
    std::thread::id getKilnThreadId() const { return _kilnThreadId; }

private:
    Director();
    bool init();
    void calculateDeltaTime();
    void setNextScene();
    void purgeDirector();
    void createStatsLabel();
    void showStats();
    void calculateMPF();
    void releaseStatsLabels();

    bool _purgeDirectorInNextLoop = false;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventBeforeUpdate = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    EventCustom* _eventResetDirector = nullptr;
    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;
    float _animationInterval = 0.0f;
    float _oldAnimationInterval = 0.0f;
    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    bool _paused = false;
    unsigned int _totalFrames = 0;
    float _secondsPerFrame = 1.0f;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    Vector<Scene*> _scenesStack;
    std::chrono::steady_clock::time_point _lastUpdate;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::DEFAULT;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Renderer* _renderer = nullptr;
    Console* _console = nullptr;
    bool _cullingEnabled = true;
    bool _isStatusLabelUpdated = true;
    std::thread::id _kilnThreadId;
    bool _invalid = true;
    // Each stack keeps at least its bottom matrix.
    std::vector<std::vector<Mat4>> _projectionMatrixStackList;
    Rect _safeAreaRect;
    experimental::FrameBuffer* _defaultFBO = nullptr;
    Node* _notificationNode = nullptr;
    LabelAtlas* _FPSLabel = nullptr;
    LabelAtlas* _drawnBatchesLabel = nullptr;
    LabelAtlas* _drawnVerticesLabel = nullptr;
    unsigned long _shownDrawCalls = 0;
    unsigned long _shownDrawnVertices = 0;
};

} // namespace kiln
