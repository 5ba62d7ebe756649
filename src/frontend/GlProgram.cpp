/*
 * Compiles two shader stages, links them into one program and caches its uniform locations. Build
 * passes both sources through Compile and swaps the new program in last; Uniform then asks that
 * program by name. Values set through a location go to the program in use, so Use has to come
 * before Set.
 */
#include "frontend/GlProgram.h"

#include <vector>

namespace frontend {

namespace {
GLuint Compile(GLenum stage, const char* source, std::string* log) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so text.data() is a valid empty string even when the driver reports
    // no log.
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    *log = text.data();
    glDeleteShader(shader);
    return 0;
}
}  // namespace

GlProgram::~GlProgram() {
    if (_id)
        glDeleteProgram(_id);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                      std::string* error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
    if (!vs) {
        *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
    if (!fs) {
        glDeleteShader(vs);
        *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes with the program, so neither
    // link outcome has shaders left to free.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        *error = std::string(name) + " program: " + text.data();
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a successful link: a failed rebuild keeps the earlier program and its
    // cached locations.
    if (_id)
        glDeleteProgram(_id);
    _id = program;
    // Locations belong to one linked program; the old numbers could name other uniforms in the new
    // one.
    _uniforms.clear();
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end())
        return it->second;
    // A name the program lacks gives -1, which is cached too; glUniform calls ignore that
    // location.
    const GLint location = glGetUniformLocation(_id, name);
    _uniforms.emplace(name, location);
    return location;
}

}  // namespace frontend
