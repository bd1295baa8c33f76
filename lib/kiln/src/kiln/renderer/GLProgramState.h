#pragma once

#include "kiln/base/Ref.h"
#include "kiln/math/Mat4.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kiln {

class GLProgram;
class Node;
class Texture2D;
struct Uniform;

// The value of one user uniform of a program state. The value is a union: a value
// stored with a setter of another kind is sent with the bit pattern it has.
class UniformValue {
public:
    enum class Type : int32_t { VALUE = 0, POINTER = 1, CALLBACK_FN = 2 };

    UniformValue();
    UniformValue(Uniform* uniform, GLProgram* program);

    void setInt(int value);
    void setFloat(float value);
    void setVec2(float x, float y);
    void setVec4(float x, float y, float z, float w);
    void setTexture(GLuint textureId, GLuint textureUnit);

    // Sends the value through the program's value cache, by the uniform's GL type.
    void apply();

    Uniform* getUniform() const { return _uniform; }
    void setUniform(Uniform* uniform) { _uniform = uniform; }

private:
    friend class GLProgramState;

    Uniform* _uniform = nullptr;
    GLProgram* _glprogram = nullptr;
    Type _type = Type::VALUE;
    union U {
        int intValue;
        float floatValue;
        float v2Value[2];
        float v3Value[3];
        float v4Value[4];
        float matrixValue[16];
        struct {
            GLuint textureId;
            GLuint textureUnit;
        } tex;
    } _value;
};

// What a node draws with: one program plus a value for each of its user uniforms.
// `apply` makes the program current, fills the built-in uniforms for the node's
// model-view matrix and sends every user uniform (unchanged values cost nothing).
// Nodes share one state per program (GLProgramStateCache) unless they need uniform
// values of their own. Each state carries a 32-bit serial number that identifies it
// in the renderer's material ids. Main thread only.
class GLProgramState : public Ref {
public:
    // A private state, not cached.
    static GLProgramState* create(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // Null when no program is registered under the key.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);
    // The key is first mapped to its separate-alpha ("#ShaderETC1AS...") program when
    // the texture keeps its alpha apart from its colour.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key, bool textureHasSeparateAlpha);
    // Separate alpha: in alpha-in-RGB mode an ETC texture, otherwise an alpha texture.
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key, Texture2D* texture);

    bool init(GLProgram* program);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyUniforms();

    UniformValue* getUniformValue(const std::string& name);
    UniformValue* getUniformValue(GLint location);

    void setUniformInt(const std::string& name, int value);
    void setUniformInt(GLint location, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);

    GLProgram* getGLProgram() const { return _glprogram; }
    void setNodeBinding(Node* node) { _nodeBinding = node; }
    Node* getNodeBinding() const { return _nodeBinding; }
    uint32_t getSerial() const { return _serial; }
    size_t getUniformCount() const { return _uniforms.size(); }

    ~GLProgramState() override;

protected:
    friend class GLProgramStateCache;
    GLProgramState();

private:
    void resolveUniforms();

    bool _uniformAttributeValueDirty = true;
    std::unordered_map<std::string, GLint> _uniformsByName;
    std::unordered_map<GLint, UniformValue> _uniforms;
    GLProgram* _glprogram = nullptr;
    Node* _nodeBinding = nullptr;
    uint32_t _serial;
};

// The shared program state of every program, created on first request. Entries are
// never removed. Main thread only.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramState* getGLProgramState(GLProgram* program);

    ~GLProgramStateCache();

private:
    GLProgramStateCache() = default;

    std::unordered_map<GLProgram*, GLProgramState*> _states;
};

} // namespace kiln
