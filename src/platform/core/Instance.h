#pragma once
// Static instances: a type that registers one does so when it is created and clears it when it is
// destroyed, so a fresh world in each test starts clean.
namespace platform {

/// Registers `self` as the static instance of its type (the most recent one wins).
template <class T>
void RegisterInstance(T*& slot, T* self) {
    slot = self;
}
/// Clears the static instance, but only if it is still `self`.
template <class T>
void ClearInstance(T*& slot, const T* self) {
    if (slot == self)
        slot = nullptr;
}

}  // namespace platform
