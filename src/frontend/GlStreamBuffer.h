#pragma once
// A vertex or index buffer refilled every frame (instances, shadows, particles, ribbons, the HUD). Its
// storage is kept from frame to frame and only grows, so a steady crowd allocates nothing per frame; each
// fill orphans the old contents first, which lets a GPU driver hand out fresh memory instead of waiting for
// the previous frame's draws to finish reading it.
#include <cstddef>
#include <vector>

#include "frontend/Gl.h"

namespace frontend {

class GlStreamBuffer {
public:
    GlStreamBuffer() = default;
    GlStreamBuffer(const GlStreamBuffer&) = delete;
    GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;
    ~GlStreamBuffer();

    /// Creates the buffer for `target` (GL_ARRAY_BUFFER, or GL_ELEMENT_ARRAY_BUFFER with the vertex array
    /// that uses it bound); needs a current GL context.
    void Init(GLenum target = GL_ARRAY_BUFFER);
    /// Binds the buffer to its target and replaces its contents with `bytes` bytes of `data`.
    void Fill(const void* data, std::size_t bytes);
    /// Fills `data`'s elements in.
    template <class T>
    void Fill(const std::vector<T>& data) {
        Fill(data.data(), data.size() * sizeof(T));
    }
    GLuint Id() const { return _id; }
    /// Bytes of storage held. [Units: bytes]
    std::size_t Capacity() const { return _capacity; }

private:
    GLuint _id = 0;
    GLenum _target = GL_ARRAY_BUFFER;
    std::size_t _capacity = 0;
};

}  // namespace frontend
