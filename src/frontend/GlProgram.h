#pragma once
// A linked GLSL program built from vertex and fragment source, with the build log in the error on
// failure, and cached uniform locations.
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>

#include "frontend/Gl.h"

namespace frontend {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links; false with a message naming `name` and the compiler's log on failure.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string* error);
    void Use() const { glUseProgram(_id); }
    bool Built() const { return _id != 0; }
    GLint Uniform(const char* name);

    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, const glm::vec2& v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, const glm::vec3& v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, const glm::vec4& v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]);
    }

private:
    GLuint _id = 0;
    std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace frontend
