// The director's statistics overlay: frames per second, draw calls and vertices drawn,
// shown as three character-map labels in the lower left corner.

#include "kiln/2d/LabelAtlas.h"
#include "kiln/base/Director.h"
#include "kiln/base/StatsDigitsImage.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureCache.h"

#include <chrono>
#include <cstdio>

namespace kiln {

namespace {

constexpr const char* kStatsTextureKey = "/cc_fps_images";
constexpr int kStatsCellWidth = 12;
constexpr int kStatsCellHeight = 32;

} // namespace

void Director::releaseStatsLabels()
{
    for (LabelAtlas** label : { &_FPSLabel, &_drawnBatchesLabel, &_drawnVerticesLabel }) {
        if (*label) {
            (*label)->release();
            *label = nullptr;
        }
    }
}

void Director::createStatsLabel()
{
    std::string fpsText = "00.0";
    std::string batchesText = "000";
    std::string verticesText = "00000";
    if (_FPSLabel && _drawnBatchesLabel && _drawnVerticesLabel) {
        fpsText = _FPSLabel->getString();
        batchesText = _drawnBatchesLabel->getString();
        verticesText = _drawnVerticesLabel->getString();
    }
    if (_FPSLabel || _drawnBatchesLabel || _drawnVerticesLabel) {
        releaseStatsLabels();
        if (_textureCache)
            _textureCache->removeTextureForKey(kStatsTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    if (!_textureCache)
        return;

    // The digits are small and flat: half the memory of RGBA8888 is plenty.
    const Texture2D::PixelFormat previousFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageData(kStatsDigitsPng, static_cast<ssize_t>(kStatsDigitsPngSize)))
        texture = _textureCache->addImage(image, kStatsTextureKey);
    image->release();
    if (!texture) {
        Texture2D::setDefaultAlphaPixelFormat(previousFormat);
        return;
    }

    const float scale = 1.0f / _contentScaleFactor;
    const auto makeLabel = [&](const std::string& text) {
        LabelAtlas* label = LabelAtlas::create();
        label->setIgnoreContentScaleFactor(true);
        label->initWithString(text, texture, kStatsCellWidth, kStatsCellHeight, '.');
        label->setScale(scale);
        label->retain();
        return label;
    };
    _FPSLabel = makeLabel(fpsText);
    _drawnBatchesLabel = makeLabel(batchesText);
    _drawnVerticesLabel = makeLabel(verticesText);
    Texture2D::setDefaultAlphaPixelFormat(previousFormat);

    const float spacing = static_cast<float>(static_cast<int>(22.0f / _contentScaleFactor));
    const Vec2 origin = getVisibleOrigin();
    _drawnVerticesLabel->setPosition(Vec2(0, spacing * 2) + origin);
    _drawnBatchesLabel->setPosition(Vec2(0, spacing) + origin);
    _FPSLabel->setPosition(origin);
}

void Director::showStats()
{
    // Smoothed over the whole process, like the frame time below.
    static float previousDeltaTime = 0.016f;

    if (_isStatusLabelUpdated && _displayStats) {
        createStatsLabel();
        _isStatusLabelUpdated = false;
    }

    _accumDt += _deltaTime;
    if (!_displayStats || !_FPSLabel || !_drawnBatchesLabel || !_drawnVerticesLabel)
        return;

    const float dt = _deltaTime * 0.1f + previousDeltaTime * 0.9f;
    previousDeltaTime = dt;
    _frameRate = 1.0f / dt;

    char buffer[32];
    if (_accumDt > 0.1f) {
        std::snprintf(buffer, sizeof(buffer), "%.1f / %.3f", _frameRate, _secondsPerFrame);
        _FPSLabel->setString(buffer);
        _accumDt = 0.0f;
    }
    const auto calls = static_cast<unsigned long>(_renderer->getDrawnBatches());
    if (calls != _shownDrawCalls) {
        std::snprintf(buffer, sizeof(buffer), "GL calls:%6lu", calls);
        _drawnBatchesLabel->setString(buffer);
        _shownDrawCalls = calls;
    }
    const auto vertices = static_cast<unsigned long>(_renderer->getDrawnVertices());
    if (vertices != _shownDrawnVertices) {
        std::snprintf(buffer, sizeof(buffer), "GL verts:%6lu", vertices);
        _drawnVerticesLabel->setString(buffer);
        _shownDrawnVertices = vertices;
    }

    _drawnVerticesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _drawnBatchesLabel->visit(_renderer, Mat4::IDENTITY, 0);
    _FPSLabel->visit(_renderer, Mat4::IDENTITY, 0);
}

void Director::calculateMPF()
{
    static float previousSecondsPerFrame = 0.0f;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now() - _lastUpdate).count();
    _secondsPerFrame = 0.1f * (static_cast<float>(elapsed) / 1000000.0f) + 0.9f * previousSecondsPerFrame;
    previousSecondsPerFrame = _secondsPerFrame;
}

} // namespace kiln
