#include "frontend/GlStreamBuffer.h"

#include <algorithm>

namespace frontend {

GlStreamBuffer::~GlStreamBuffer() {
    if (_id)
        glDeleteBuffers(1, &_id);
}

void GlStreamBuffer::Init(GLenum target) {
    _target = target;
    if (!_id)
        glGenBuffers(1, &_id);
}

void GlStreamBuffer::Fill(const void* data, std::size_t bytes) {
    glBindBuffer(_target, _id);
    if (bytes > _capacity) {
        // Half as much again as asked, so a crowd that keeps growing reallocates rarely.
        _capacity = std::max<std::size_t>(bytes + bytes / 2, 4096);
    }
    glBufferData(_target, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0)
        glBufferSubData(_target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace frontend
