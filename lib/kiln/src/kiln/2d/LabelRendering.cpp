// Label effects and drawing: text colour, outline, glow, shadow, faked italics, bold,
// underline and strikethrough, the program per font kind and effect, the visit with
// culling, the system-text sprites and individually accessed letters.

#include "kiln/2d/DrawNode.h"
#include "kiln/2d/FontAtlas.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/LabelLetter.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteBatchNode.h"
#include "kiln/base/Director.h"
#include "kiln/renderer/Camera.h"
#include "kiln/renderer/GLProgram.h"
#include "kiln/renderer/GLProgramState.h"
#include "kiln/renderer/GLStateCache.h"
#include "kiln/renderer/Renderer.h"
#include "kiln/renderer/Texture2D.h"
#include "kiln/renderer/TextureAtlas.h"

namespace kiln {

// ---- colour ----

void Label::setTextColor(const Color4B& color)
{
    if (_currentLabelType == LabelKind::SYSTEM_TEXT && _textColor != color)
        _contentDirty = true;
    _textColor = color;
    _textColorF = Color4F(color);
}

void Label::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    if (isOpacityModifyRGB != _isOpacityModifyRGB) {
        _isOpacityModifyRGB = isOpacityModifyRGB;
        updateColor();
    }
}

void Label::updateColor()
{
    if (_batchNodes.empty())
        return;
    Color4B color(_displayedColor, _displayedOpacity);
    if (_isOpacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255.0f);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255.0f);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255.0f);
    }
    for (SpriteBatchNode* batchNode : _batchNodes) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        const ssize_t count = atlas->getTotalQuads();
        V3F_C4B_T2F_Quad* quads = atlas->getQuads();
        for (ssize_t i = 0; i < count; ++i) {
            quads[i].bl.colors = color;
            quads[i].br.colors = color;
            quads[i].tl.colors = color;
            quads[i].tr.colors = color;
            atlas->updateQuad(&quads[i], i);
        }
    }
}

void Label::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    if (_textSprite)
        _textSprite->updateDisplayedColor(_displayedColor);
    if (_shadowSprite)
        _shadowSprite->updateDisplayedColor(_displayedColor);
    if (_underlineNode)
        _contentDirty = true;
    for (auto& entry : _letters)
        entry.second->updateDisplayedColor(_displayedColor);
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    if (_textSprite)
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
    if (_shadowSprite)
        _shadowSprite->updateDisplayedOpacity(_displayedOpacity);
    for (auto& entry : _letters)
        entry.second->updateDisplayedOpacity(_displayedOpacity);
}

void Label::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    if (_textSprite)
        _textSprite->setGlobalZOrder(globalZOrder);
    if (_shadowSprite)
        _shadowSprite->setGlobalZOrder(globalZOrder);
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    _blendFunc = blendFunc;
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowSprite)
            _shadowSprite->setBlendFunc(blendFunc);
    }
}

// ---- effects ----

void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    if (outlineSize <= 0 && _currLabelEffect != TextEffect::OUTLINE)
        return;
    if (_currentLabelType == LabelKind::TRUE_TYPE) {
        _effectColorF = Color4F(outlineColor);
        if (outlineSize > 0 && _fontConfig.outlineSize != outlineSize) {
            TrueTypeFontSpec spec = _fontConfig;
            spec.outlineSize = outlineSize;
            setTrueTypeSpec(spec);
        }
    } else if (_effectColorF != outlineColor || _outlineSize != outlineSize) {
        _effectColorF = Color4F(outlineColor);
        _currLabelEffect = TextEffect::OUTLINE;
        _contentDirty = true;
    }
    _outlineSize = outlineSize;
}

void Label::enableGlow(const Color4B& glowColor)
{
    if (_currentLabelType != LabelKind::TRUE_TYPE)
        return;
    if (!_fontConfig.distanceFieldEnabled) {
        TrueTypeFontSpec spec = _fontConfig;
        spec.outlineSize = 0;
        spec.distanceFieldEnabled = true;
        setTrueTypeSpec(spec);
        _contentDirty = true;
    }
    _currLabelEffect = TextEffect::GLOW;
    _effectColorF = Color4F(glowColor);
    updateShaderProgram();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    (void)blurRadius; // a blurred shadow is not drawn
    _shadowEnabled = true;
    _shadowDirty = true;
    _shadowOffset = offset;
    const Color3B color3(shadowColor.r, shadowColor.g, shadowColor.b);
    const bool colourChanged = _shadowColor3B != color3 || _shadowOpacity != shadowColor.a;
    _shadowColor3B = color3;
    _shadowOpacity = shadowColor.a;

    if (!_systemFontDirty && !_contentDirty && _textSprite) {
        if (_shadowSprite) {
            if (colourChanged) {
                _shadowSprite->release();
                _shadowSprite = nullptr;
                createShadowSpriteForSystemFont(getSystemFontSpec());
            } else {
                _shadowSprite->setPosition(Vec2(offset.width, offset.height));
            }
        } else {
            createShadowSpriteForSystemFont(getSystemFontSpec());
        }
    }
    _shadowColor4F = Color4F(shadowColor);

    if (_currentLabelType == LabelKind::BITMAP_FONT || _currentLabelType == LabelKind::CHAR_MAP) {
        // The shadow is drawn by the custom command, which needs the model-view matrix.
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, getTexture()));
    }
}

void Label::enableItalics()
{
    setRotationSkewX(12);
}

void Label::enableBold()
{
    if (!_boldEnabled) {
        // A white copy 0.9 points to the right thickens the strokes.
        enableShadow(Color4B::WHITE, Size(0.9f, 0), 0);
        setAdditionalKerning(_additionalKerning + 1);
        _boldEnabled = true;
    }
}

void Label::enableUnderline()
{
    if (!_underlineNode) {
        _underlineNode = DrawNode::create(2.0f);
        Node::addChild(_underlineNode, UNDERLINE_Z_ORDER);
        _contentDirty = true;
    }
}

void Label::enableStrikethrough()
{
    if (!_strikethroughEnabled) {
        enableUnderline();
        _strikethroughEnabled = true;
    }
}

void Label::disableEffect()
{
    disableEffect(TextEffect::ALL);
}

void Label::disableEffect(TextEffect effect)
{
    switch (effect) {
    case TextEffect::NONE:
        break;
    case TextEffect::OUTLINE:
        if (_currLabelEffect == TextEffect::OUTLINE) {
            if (_currentLabelType == LabelKind::TRUE_TYPE) {
                TrueTypeFontSpec spec = _fontConfig;
                spec.outlineSize = 0;
                setTrueTypeSpec(spec);
            }
            _currLabelEffect = TextEffect::NONE;
            _contentDirty = true;
        }
        break;
    case TextEffect::SHADOW:
        if (_shadowEnabled) {
            _shadowEnabled = false;
            if (_shadowSprite) {
                _shadowSprite->release();
                _shadowSprite = nullptr;
            }
            updateShaderProgram();
        }
        break;
    case TextEffect::GLOW:
        if (_currLabelEffect == TextEffect::GLOW) {
            _currLabelEffect = TextEffect::NONE;
            updateShaderProgram();
        }
        break;
    case TextEffect::ITALICS:
        setRotationSkewX(0);
        break;
    case TextEffect::BOLD:
        if (_boldEnabled) {
            _boldEnabled = false;
            _additionalKerning -= 1;
            disableEffect(TextEffect::SHADOW);
        }
        break;
    case TextEffect::UNDERLINE:
        if (_underlineNode) {
            DrawNode* node = _underlineNode;
            _underlineNode = nullptr;
            Node::removeChild(node, true);
        }
        break;
    case TextEffect::STRIKETHROUGH:
        _strikethroughEnabled = false;
        disableEffect(TextEffect::UNDERLINE);
        break;
    case TextEffect::ALL:
        disableEffect(TextEffect::SHADOW);
        disableEffect(TextEffect::GLOW);
        disableEffect(TextEffect::OUTLINE);
        disableEffect(TextEffect::ITALICS);
        disableEffect(TextEffect::BOLD);
        disableEffect(TextEffect::UNDERLINE);
        disableEffect(TextEffect::STRIKETHROUGH);
        break;
    }
}

// ---- program ----

void Label::updateShaderProgram()
{
    switch (_currLabelEffect) {
    case TextEffect::NONE:
        if (_useDistanceField) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
                GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL));
        } else if (_useA8Shader) {
            setGLProgramState(
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_NORMAL));
        } else if (_shadowEnabled) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
                GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, getTexture()));
        } else {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
                GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, getTexture()));
        }
        break;
    case TextEffect::OUTLINE:
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_OUTLINE));
        if (GLProgram* program = getGLProgram()) {
            _uniformEffectColor = program->getUniformLocationForName("u_effectColor");
            _uniformEffectType = program->getUniformLocationForName("u_effectType");
        }
        break;
    case TextEffect::GLOW:
        if (_useDistanceField) {
            setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
                GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW));
            if (GLProgram* program = getGLProgram())
                _uniformEffectColor = program->getUniformLocationForName("u_effectColor");
        }
        break;
    default:
        return;
    }
    if (GLProgram* program = getGLProgram())
        _uniformTextColor = program->getUniformLocationForName("u_textColor");
}

// ---- visit and draw ----

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible || (_utf8Text.empty() && _children.empty()))
        return;
    if (_systemFontDirty || _contentDirty)
        updateContent();

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!_utf8Text.empty() && _shadowEnabled && (_shadowDirty || (flags & FLAGS_DIRTY_MASK))) {
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        _transformDirty = _inverseDirty = true;
        _shadowTransform = transform(parentTransform);
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        _transformDirty = _inverseDirty = true;
        _shadowDirty = false;
    }

    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        sortAllChildren();
        size_t i = 0;
        for (; i < _children.size(); ++i) {
            Node* child = _children.at(i);
            if (!child || child->getLocalZOrder() >= 0)
                break;
            child->visit(renderer, _modelViewTransform, flags);
        }
        drawSelf(visibleByCamera, renderer, flags);
        for (; i < _children.size(); ++i)
            _children.at(i)->visit(renderer, _modelViewTransform, flags);
    } else {
        drawSelf(visibleByCamera, renderer, flags);
    }
}

void Label::drawSelf(bool visibleByCamera, Renderer* renderer, uint32_t flags)
{
    if (_textSprite) {
        if (_shadowSprite)
            _shadowSprite->visit(renderer, _modelViewTransform, flags);
        _textSprite->visit(renderer, _modelViewTransform, flags);
    } else if (visibleByCamera && !_utf8Text.empty()) {
        draw(renderer, _modelViewTransform, flags);
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_batchNodes.empty() || _lengthOfString <= 0)
        return;

    const bool transformUpdated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
    Camera* camera = Camera::getVisitingCamera();
    const bool reuseBounds = camera && camera == Camera::getDefaultCamera()
        && (flags & FLAGS_CONTENT_SIZE_DIRTY) == 0 && !transformUpdated && !camera->isViewProjectionUpdated();
    if (!reuseBounds)
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds)
        return;

    if (!_shadowEnabled
        && (_currentLabelType == LabelKind::BITMAP_FONT || _currentLabelType == LabelKind::CHAR_MAP)) {
        for (auto& entry : _letters)
            entry.second->updateTransform();
        TextureAtlas* atlas = _batchNodes[0]->getTextureAtlas();
        _quadCommand.init(_globalZOrder, atlas->getTexture(), getGLProgramState(), _blendFunc,
            atlas->getQuads(), static_cast<int>(atlas->getTotalQuads()), transform, flags);
        renderer->addCommand(&_quadCommand);
    } else {
        _customCommand.init(_globalZOrder, transform, flags);
        _customCommand.func = [this, transform, transformUpdated] { onDraw(transform, transformUpdated); };
        renderer->addCommand(&_customCommand);
    }
}

void Label::drawAllQuads()
{
    for (SpriteBatchNode* batchNode : _batchNodes)
        batchNode->getTextureAtlas()->drawQuads();
}

void Label::onDraw(const Mat4& transform, bool)
{
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_shadowEnabled)
        onDrawShadow(program, _boldEnabled ? _textColorF : _shadowColor4F);

    program->setUniformsForBuiltins(transform);
    for (auto& entry : _letters)
        entry.second->updateTransform();

    if (_currentLabelType == LabelKind::TRUE_TYPE) {
        switch (_currLabelEffect) {
        case TextEffect::OUTLINE:
            if (_uniformEffectType >= 0)
                program->setUniformLocationWith1i(_uniformEffectType, 1);
            if (_uniformEffectColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b, _effectColorF.a);
            drawAllQuads();
            if (_uniformEffectType >= 0)
                program->setUniformLocationWith1i(_uniformEffectType, 0);
            if (_uniformTextColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
            break;
        case TextEffect::GLOW:
            if (_uniformEffectColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformEffectColor, _effectColorF.r, _effectColorF.g, _effectColorF.b, _effectColorF.a);
            if (_uniformTextColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
            break;
        case TextEffect::NONE:
            if (_uniformTextColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b, _textColorF.a);
            break;
        default:
            drawAllQuads();
            return;
        }
    }
    drawAllQuads();
}

void Label::onDrawShadow(GLProgram* program, const Color4F& shadowColor)
{
    if (_currentLabelType == LabelKind::TRUE_TYPE) {
        if (_currLabelEffect == TextEffect::OUTLINE) {
            if (_uniformEffectType >= 0)
                program->setUniformLocationWith1i(_uniformEffectType, 2);
            if (_uniformEffectColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformEffectColor, shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a);
        } else {
            if (_uniformTextColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformTextColor, shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a);
            if (_currLabelEffect == TextEffect::GLOW && _uniformEffectColor >= 0)
                program->setUniformLocationWith4f(
                    _uniformEffectColor, shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a);
        }
        program->setUniformsForBuiltins(_shadowTransform);
        drawAllQuads();
        return;
    }

    const Color3B oldColor = _realColor;
    const uint8_t oldOpacity = _displayedOpacity;
    _displayedOpacity = static_cast<uint8_t>(shadowColor.a * 255);
    setColor(Color3B(shadowColor));
    program->setUniformsForBuiltins(_shadowTransform);
    drawAllQuads();
    _displayedOpacity = oldOpacity;
    setColor(oldColor);
}

// ---- system text ----

void Label::createSpriteForSystemFont(const SystemFontSpec& spec)
{
    _currentLabelType = LabelKind::SYSTEM_TEXT;
    auto* texture = new Texture2D();
    if (!texture->initWithString(_utf8Text.c_str(), spec)) {
        // Nothing to rasterise (an empty text, or a text the renderer refused).
        texture->release();
        setContentSize(Size::ZERO);
        return;
    }
    _textSprite = Sprite::createWithTexture(texture);
    _textSprite->setCameraMask(getCameraMask());
    _textSprite->setGlobalZOrder(getGlobalZOrder());
    _textSprite->setAnchorPoint(Vec2::ZERO);
    setContentSize(_textSprite->getContentSize());
    texture->release();
    if (_blendFuncDirty)
        _textSprite->setBlendFunc(_blendFunc);
    _textSprite->retain();
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

void Label::createShadowSpriteForSystemFont(const SystemFontSpec& spec)
{
    if (!_textSprite)
        return;
    if (!spec.stroke.enabled && spec.fontFillColor == _shadowColor3B && spec.fontAlpha == _shadowOpacity) {
        _shadowSprite = Sprite::createWithTexture(_textSprite->getTexture());
    } else {
        SystemFontSpec shadowSpec = spec;
        shadowSpec.fontFillColor = _shadowColor3B;
        shadowSpec.fontAlpha = _shadowOpacity;
        auto* texture = new Texture2D();
        if (texture->initWithString(_utf8Text.c_str(), shadowSpec))
            _shadowSprite = Sprite::createWithTexture(texture);
        texture->release();
    }
    if (!_shadowSprite)
        return;
    if (_blendFuncDirty)
        _shadowSprite->setBlendFunc(_blendFunc);
    _shadowSprite->setCameraMask(getCameraMask());
    _shadowSprite->setGlobalZOrder(getGlobalZOrder());
    _shadowSprite->setAnchorPoint(Vec2::ZERO);
    _shadowSprite->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
    _shadowSprite->retain();
    _shadowSprite->updateDisplayedColor(_displayedColor);
    _shadowSprite->updateDisplayedOpacity(_displayedOpacity);
}

// ---- letters ----

LabelLetter* Label::getLetter(int letterIndex)
{
    if (_systemFontDirty || _currentLabelType == LabelKind::SYSTEM_TEXT)
        return nullptr;
    if (_contentDirty)
        updateContent();
    if (_textSprite || letterIndex < 0 || letterIndex >= _lengthOfString)
        return nullptr;
    const PlacedLetter& letterInfo = _lettersInfo[static_cast<size_t>(letterIndex)];
    if (!letterInfo.valid)
        return nullptr;
    auto existing = _letters.find(letterIndex);
    if (existing != _letters.end())
        return existing->second;

    GlyphRecord record;
    _fontAtlas->getLetterDefinitionForChar(letterInfo.character, record);
    LabelLetter* letter = nullptr;
    if (record.width <= 0 || record.height <= 0) {
        letter = LabelLetter::create();
    } else {
        const Rect rect(record.u, record.v, record.width, record.height);
        letter = LabelLetter::createWithTexture(_fontAtlas->getTexture(record.pageIndex), rect);
        if (!letter)
            return nullptr;
        if (static_cast<size_t>(record.pageIndex) < _batchNodes.size())
            letter->setTextureAtlas(_batchNodes[static_cast<size_t>(record.pageIndex)]->getTextureAtlas());
        letter->setAtlasIndex(letterInfo.quadIndex);
        const size_t line = static_cast<size_t>(letterInfo.lineIndex);
        const float offsetX = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
        letter->setPosition(
            letterInfo.x + record.width / 2 + offsetX, letterInfo.y - record.height / 2 + _letterOffsetY);
        letter->setOpacity(_realOpacity);
    }
    if (!letter)
        return nullptr;
    Node::addChild(letter);
    _letters[letterIndex] = letter;
    return letter;
}

} // namespace kiln
