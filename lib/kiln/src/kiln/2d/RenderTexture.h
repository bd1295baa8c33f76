#pragma once

#include "kiln/2d/Node.h"
#include "kiln/math/Color.h"
#include "kiln/math/Mat4.h"
#include "kiln/math/Rect.h"
#include "kiln/renderer/CustomCommand.h"
#include "kiln/renderer/GroupCommand.h"
#include "kiln/renderer/Texture2D.h"

#include <GL/glew.h>

#include <cstdint>

namespace kiln {

class Sprite;

// A node that owns an off-screen framebuffer with a colour texture (and optionally a
// depth or depth-stencil renderbuffer) and a sprite showing that texture. Between begin
// and end everything visited is collected in a render queue of its own and drawn into
// the texture when the renderer runs; the sprite then shows the result wherever the
// node is placed. The texture's rows are stored bottom-up (GL order), so the sprite is
// flipped vertically to show the content upright.
//
// Main thread only; the GL work happens when the renderer executes the queued steps,
// so a capture is complete once the frame's render has run.
class RenderTexture : public Node {
public:
    // RGBA8888, no depth buffer.
    static RenderTexture* create(int width, int height);
    // depthStencilFormat 0 = no depth buffer; GL_DEPTH24_STENCIL8 also attaches a stencil.
    static RenderTexture* create(
        int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat = 0);

    ~RenderTexture() override;

    bool initWithWidthAndHeight(
        int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat = 0);

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Starts collecting: what is visited until end is drawn into the texture.
    virtual void begin();
    virtual void beginWithClear(
        float r, float g, float b, float a, float depthValue, int stencilValue, GLbitfield flags);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void end();
    virtual void clearDepth(float depthValue);
    // Acts at once on whatever framebuffer is bound, not through the renderer.
    virtual void clearStencil(int stencilValue);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);

    bool isAutoDraw() const { return _autoDraw; }
    // With auto-draw on, the node renders its own children into the texture every frame.
    void setAutoDraw(bool autoDraw) { _autoDraw = autoDraw; }
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    GLbitfield getClearFlags() const { return _clearFlags; }
    void setClearFlags(GLbitfield clearFlags) { _clearFlags = clearFlags; }
    const Color4F& getClearColor() const { return _clearColor; }
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    float getClearDepth() const { return _clearDepth; }
    void setClearDepth(float clearDepth) { _clearDepth = clearDepth; }
    int getClearStencil() const { return _clearStencil; }
    void setClearStencil(int clearStencil) { _clearStencil = clearStencil; }

    // Size in points, and the pixel viewport the texture is drawn with.
    const Rect& getFullRect() const { return _fullRect; }
    const Rect& getFullViewport() const { return _fullviewPort; }
    Texture2D::PixelFormat getPixelFormat() const { return _pixelFormat; }
    GLuint getFBO() const { return _FBO; }
    Texture2D* getTexture() const { return _texture; }

protected:
    RenderTexture() = default;

    void onBegin();
    void onEnd();
    void onClear();
    void onClearDepth();
    // Window size over texture size, the scale that fits the projection to the texture.
    void applyTextureProjection();

    bool _keepMatrix = false;
    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;
    GLuint _FBO = 0;
    GLuint _depthRenderBufffer = 0;
    GLint _oldFBO = 0;
    Texture2D* _texture = nullptr;
    Texture2D* _textureCopy = nullptr;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    GLbitfield _clearFlags = 0;
    Color4F _clearColor { 0, 0, 0, 0 };
    float _clearDepth = 0.0f;
    int _clearStencil = 0;
    bool _autoDraw = false;
    Sprite* _sprite = nullptr;
    GroupCommand _groupCommand;
    CustomCommand _beginWithClearCommand;
    CustomCommand _clearDepthCommand;
    CustomCommand _clearCommand;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    Mat4 _savedProjection;
    Mat4 _previousProjection;
};

} // namespace kiln
