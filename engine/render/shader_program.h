#pragma once
// A linked GL shader program (vertex + fragment) and its uniforms. Owns the GL object: create,
// use and destroy it on the main thread with the GL context that made it current.

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class ShaderProgram {
public:
    /// An empty program (no GL object).
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(ShaderProgram&& other) noexcept;
    ShaderProgram& operator=(ShaderProgram&& other) noexcept;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links the two stages. The sources have no version line: the one for the
    /// current context (GL 3.3 core or ES 3.0, see gl_api.h) is put in front, so write GLSL that
    /// both take. On failure returns an empty program and sets `error`
    /// to the stage's name and the driver's log.
    static ShaderProgram Build(std::string_view vertexSource, std::string_view fragmentSource,
                               std::string& error);

    explicit operator bool() const { return id_ != 0; }
    void Use() const;

    /// Location of a uniform, or -1 when the program has none of that name (the compiler drops
    /// unused ones); setting location -1 is a harmless no-op in GL.
    int Uniform(const char* name) const;
    static void Set(int location, float value);
    static void Set(int location, int value);
    static void Set(int location, const glm::vec3& value);
    static void Set(int location, const glm::vec4& value);
    static void Set(int location, const glm::mat3& value);
    static void Set(int location, const glm::mat4& value);
    /// An array uniform from its first element's location; an empty span sets nothing.
    static void Set(int location, std::span<const float> values);
    static void Set(int location, std::span<const glm::vec3> values);
    static void Set(int location, std::span<const glm::vec4> values);

    /// Forgets the GL object without deleting it: its context is gone and took it along.
    void Abandon() { id_ = 0; }

private:
    explicit ShaderProgram(unsigned int id) : id_(id) {}
    void Reset();

    unsigned int id_ = 0;
};

}  // namespace engine
