/*
 * Compiles a vertex and a fragment stage, links them into one GL program and owns its id until it
 * is destroyed, moved from or abandoned. Build stops at the first step that fails and returns an
 * empty program, having deleted the GL objects it made. An id of 0 stands for empty throughout.
 * The setters write to whichever program is current, so Use must come before them.
 */
#include "engine/render/shader_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <utility>
#include <vector>

#include "engine/render/gl_api.h"

namespace engine {
namespace {

// GL counts the terminating zero in the length, and the buffer has at least one zeroed char, so an
// absent log gives an empty string.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(GLenum stage, std::string_view body, std::string& error) {
    const std::string source = WithGlslPrelude(CurrentGlApi(), body);
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.data();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader, so it is read before the delete.
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() { Reset(); }

// The source is left at 0, so its destructor does not delete the program that moved here.
ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
    // Without this test a self-move would delete the program and keep 0.
    if (this != &other) {
        Reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ShaderProgram::Reset() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

ShaderProgram ShaderProgram::Build(std::string_view vertexSource, std::string_view fragmentSource,
                                   std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return {};
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        // The vertex stage has already compiled and has no other owner, so it is released here.
        glDeleteShader(vs);
        return {};
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The program keeps what it linked; the stages are no longer needed.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return {};
    }
    return ShaderProgram(program);
}

// An empty program passes 0, which leaves no program current.
void ShaderProgram::Use() const { glUseProgram(id_); }

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void ShaderProgram::Set(int location, float value) { glUniform1f(location, value); }
void ShaderProgram::Set(int location, int value) { glUniform1i(location, value); }
void ShaderProgram::Set(int location, const glm::vec3& value) {
    glUniform3fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::vec4& value) {
    glUniform4fv(location, 1, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, std::span<const float> values) {
    if (!values.empty()) glUniform1fv(location, static_cast<GLsizei>(values.size()), values.data());
}
// The emptiness test also guards values[0]; the vectors lie one after another as plain floats, so
// a pointer to the first reaches them all.
void ShaderProgram::Set(int location, std::span<const glm::vec3> values) {
    if (!values.empty())
        glUniform3fv(location, static_cast<GLsizei>(values.size()), glm::value_ptr(values[0]));
}
void ShaderProgram::Set(int location, std::span<const glm::vec4> values) {
    if (!values.empty())
        glUniform4fv(location, static_cast<GLsizei>(values.size()), glm::value_ptr(values[0]));
}
// glm stores matrices by column as GL expects, so no transpose is asked for.
void ShaderProgram::Set(int location, const glm::mat3& value) {
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::mat4& value) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
