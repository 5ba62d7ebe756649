/*
 * Passes calls on a handle to the TweenSystem under the handle's id. The handle keeps no tween
 * state, so copies of it act on the same tween. When System() gives null the call is skipped, and
 * the chaining methods still return the handle.
 */
#include "platform/tween/Tween.h"

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenSystem.h"

namespace platform {

Tween::Tween(TweenSystem* system, TweenId id) : _system(system), _id(id) {}

bool Tween::IsPlaying() const {
    TweenSystem* s = System();
    return s && s->IsLive(_id);
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenSystem* s = System())
        s->SetEase(_id, ease);
    return *this;
}

Tween& Tween::SetClock(TweenClock clock) {
    if (TweenSystem* s = System())
        s->SetClock(_id, clock);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenSystem* s = System())
        s->SetOnComplete(_id, std::move(callback));
    return *this;
}

Tween& Tween::SetLink(Trackable& owner) {
    if (TweenSystem* s = System())
        s->SetLink(_id, owner);
    return *this;
}

// Releasing a tween raises its slot's generation, so a second Kill through the same handle finds
// nothing.
void Tween::Kill(bool complete) {
    if (TweenSystem* s = System())
        s->Kill(_id, complete);
}

double Tween::Duration() const {
    TweenSystem* s = System();
    return s ? s->Duration(_id) : 0.0;
}

Sequence& Sequence::Append(const Tween& tween) {
    TweenSystem* s = System();
    // An id is only a slot and generation within one system, so one from another system could
    // match an unrelated tween here.
    if (s && tween.System() == s)
        s->Insert(_id, tween.Id(), false);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenSystem* s = System();
    // After appended tweens of 2 s and 1 s, a joined 1.5 s tween starts at 2 s and stretches the
    // sequence to 3.5 s.
    if (s && tween.System() == s)
        s->Insert(_id, tween.Id(), true);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // Only the duration grows, so a Join after the pause still starts with the last tween or
    // callback, before the pause.
    if (TweenSystem* s = System())
        s->AppendInterval(_id, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenSystem* s = System())
        s->AppendCallback(_id, std::move(callback));
    return *this;
}

}  // namespace platform
