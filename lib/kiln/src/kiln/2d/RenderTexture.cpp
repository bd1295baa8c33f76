#include "kiln/2d/RenderTexture.h"

#include "kiln/2d/Sprite.h"
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/GLApi.h"
#include "kiln/renderer/Renderer.h"

#include <cstdlib>

namespace kiln {

namespace {

using MatrixStack = Director::MATRIX_STACK_TYPE;

int nextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// The configuration may override what the GPU reports ("gl.supports_NPOT"), so that
// power-of-two sizing can be chosen on any machine.
bool supportsNPOT()
{
    Configuration* configuration = Configuration::getInstance();
    return configuration->getValue("gl.supports_NPOT", Value(configuration->supportsNPOT())).asBool();
}

bool hasQcomExtension()
{
    return Configuration::getInstance()->checkForGLExtension("GL_QCOM");
}

GLint currentBinding(GLenum which)
{
    GLint binding = 0;
    gl().getIntegerv(which, &binding);
    return binding;
}

Texture2D* newTexture(const void* data, ssize_t length, Texture2D::PixelFormat format, int width, int height,
    const Size& contentSize)
{
    auto* texture = new Texture2D();
    if (!texture->initWithData(data, length, format, width, height, contentSize)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

} // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(
    int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    return createAutoreleased(new RenderTexture(), [&](RenderTexture* texture) {
        return texture->initWithWidthAndHeight(width, height, format, depthStencilFormat);
    });
}

RenderTexture::~RenderTexture()
{
    if (_sprite)
        _sprite->release();
    if (_textureCopy)
        _textureCopy->release();
    if (_FBO)
        gl().deleteFramebuffers(1, &_FBO);
    if (_depthRenderBufffer)
        glDeleteRenderbuffers(1, &_depthRenderBufffer);
}

bool RenderTexture::initWithWidthAndHeight(
    int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    if (width <= 0 || height <= 0)
        return false;
    Director* director = Director::getInstance();
    _fullRect = _rtTextureRect = Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    const float scale = director->getContentScaleFactor();
    const int pixelWidth = static_cast<int>(static_cast<float>(width) * scale);
    const int pixelHeight = static_cast<int>(static_cast<float>(height) * scale);
    _fullviewPort = Rect(0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return false;

    _oldFBO = currentBinding(GL_FRAMEBUFFER_BINDING);

    int textureWidth = pixelWidth;
    int textureHeight = pixelHeight;
    if (!supportsNPOT()) {
        textureWidth = nextPowerOfTwo(pixelWidth);
        textureHeight = nextPowerOfTwo(pixelHeight);
    }

    const size_t length = static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 4;
    void* data = std::calloc(length, 1);
    if (!data)
        return false;

    _pixelFormat = format;
    const Size pixelSize(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    _texture = newTexture(data, static_cast<ssize_t>(length), format, textureWidth, textureHeight, pixelSize);
    if (!_texture) {
        std::free(data);
        return false;
    }

    const GLint oldRenderBuffer = currentBinding(GL_RENDERBUFFER_BINDING);

    if (hasQcomExtension()) {
        _textureCopy
            = newTexture(data, static_cast<ssize_t>(length), format, textureWidth, textureHeight, pixelSize);
        if (!_textureCopy) {
            std::free(data);
            _texture->release();
            _texture = nullptr;
            return false;
        }
    }

    glGenFramebuffers(1, &_FBO);
    gl().bindFramebuffer(GL_FRAMEBUFFER, _FBO);
    gl().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);

    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthRenderBufffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBufffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, textureWidth, textureHeight);
        gl().framebufferRenderbuffer(
            GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBufffer);
        if (depthStencilFormat == GL_DEPTH24_STENCIL8)
            gl().framebufferRenderbuffer(
                GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBufffer);
    }

    _texture->setAntiAliasTexParameters();

    setSprite(Sprite::createWithTexture(_texture));
    // The sprite holds the texture from here on.
    _texture->release();
    if (_sprite) {
        _sprite->setFlippedY(true);
        _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
        _sprite->setOpacityModifyRGB(true);
    }

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRenderBuffer));
    gl().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    _autoDraw = false;
    if (_sprite)
        addChild(_sprite);
    std::free(data);
    return _sprite != nullptr;
}

void RenderTexture::setSprite(Sprite* sprite)
{
    if (sprite == _sprite)
        return;
    if (sprite)
        sprite->retain();
    if (_sprite)
        _sprite->release();
    _sprite = sprite;
}

void RenderTexture::applyTextureProjection()
{
    Director* director = Director::getInstance();
    director->setProjection(director->getProjection());
    const Size& textureSize = _texture->getContentSizeInPixels();
    const Size windowSize = director->getWinSizeInPixels();
    const float widthRatio = windowSize.width / textureSize.width;
    const float heightRatio = windowSize.height / textureSize.height;
    Mat4 orthographic;
    Mat4::createOrthographicOffCenter(
        -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio, 1.0f / heightRatio, -1, 1, &orthographic);
    director->multiplyMatrix(MatrixStack::MATRIX_STACK_PROJECTION, orthographic);
}

void RenderTexture::begin()
{
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStack::MATRIX_STACK_PROJECTION);
    _savedProjection = director->getMatrix(MatrixStack::MATRIX_STACK_PROJECTION);
    if (!_keepMatrix)
        applyTextureProjection();

    Renderer* renderer = director->getRenderer();
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this] { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(
    float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags)
{
    setClearColor(Color4F(r, g, b, a));
    setClearDepth(depthValue);
    setClearStencil(stencilValue);
    setClearFlags(flags);
    begin();
    _beginWithClearCommand.init(_globalZOrder);
    _beginWithClearCommand.func = [this] { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_beginWithClearCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    beginWithClear(r, g, b, a, depthValue, stencilValue,
        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
}

void RenderTexture::end()
{
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this] { onEnd(); };
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    director->popMatrix(MatrixStack::MATRIX_STACK_PROJECTION);
}

void RenderTexture::clearDepth(float depthValue)
{
    setClearDepth(depthValue);
    begin();
    _clearDepthCommand.init(_globalZOrder);
    _clearDepthCommand.func = [this] { onClearDepth(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearDepthCommand);
    end();
}

void RenderTexture::clearStencil(int stencilValue)
{
    GLint saved = 0;
    gl().getIntegerv(GL_STENCIL_CLEAR_VALUE, &saved);
    gl().clearStencil(stencilValue);
    gl().clear(GL_STENCIL_BUFFER_BIT);
    gl().clearStencil(saved);
}

void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    _previousProjection = director->getMatrix(MatrixStack::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MatrixStack::MATRIX_STACK_PROJECTION, _savedProjection);
    if (!_keepMatrix)
        applyTextureProjection();

    const float viewportWidth = _fullviewPort.size.width;
    const float viewportHeight = _fullviewPort.size.height;
    const float x = (_fullRect.origin.x - _rtTextureRect.origin.x) * (viewportWidth / _fullRect.size.width);
    const float y = (_fullRect.origin.y - _rtTextureRect.origin.y) * (viewportHeight / _fullRect.size.height);
    gl().viewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(viewportWidth),
        static_cast<GLsizei>(viewportHeight));

    _oldFBO = currentBinding(GL_FRAMEBUFFER_BINDING);
    gl().bindFramebuffer(GL_FRAMEBUFFER, _FBO);

    if (_textureCopy) {
        // Clearing through a second attachment keeps the tiled driver from wiping the
        // texture that is being drawn.
        gl().framebufferTexture2D(
            GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _textureCopy->getName(), 0);
        gl().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl().framebufferTexture2D(
            GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    }
}

void RenderTexture::onEnd()
{
    Director* director = Director::getInstance();
    gl().bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    director->setViewport();
    const Vec4& viewport = Camera::getDefaultViewport();
    gl().viewport(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
        static_cast<GLsizei>(viewport.z), static_cast<GLsizei>(viewport.w));
    director->loadMatrix(MatrixStack::MATRIX_STACK_PROJECTION, _previousProjection);
}

void RenderTexture::onClear()
{
    GLfloat oldColor[4] = {};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    GLboolean oldDepthWrite = GL_FALSE;
    const GLApi& api = gl();

    if (_clearFlags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        api.clearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    }
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        api.clearDepth(_clearDepth);
        api.getBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);
        api.depthMask(GL_TRUE);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        api.getIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        api.clearStencil(_clearStencil);
    }

    api.clear(_clearFlags);

    if (_clearFlags & GL_COLOR_BUFFER_BIT)
        api.clearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        api.clearDepth(oldDepth);
        api.depthMask(oldDepthWrite);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT)
        api.clearStencil(oldStencil);
}

void RenderTexture::onClearDepth()
{
    GLfloat oldDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
    gl().clearDepth(_clearDepth);
    gl().clear(GL_DEPTH_BUFFER_BIT);
    gl().clearDepth(oldDepth);
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_sprite)
        _sprite->visit(renderer, _modelViewTransform, flags);
    if (isVisitableByVisitingCamera())
        draw(renderer, _modelViewTransform, flags);
}

void RenderTexture::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_autoDraw)
        return;
    begin();
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this] { onClear(); };
    renderer->addCommand(&_clearCommand);
    sortAllChildren();
    for (Node* child : _children) {
        if (child != _sprite)
            child->visit(renderer, transform, flags);
    }
    end();
}

} // namespace kiln
