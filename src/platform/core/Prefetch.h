#pragma once
// Asks for the cache line holding `p` ahead of its use; a hint only, compiled to nothing where the
// compiler has no such built-in.

namespace platform {

inline void Prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

}  // namespace platform
