// Waiting on a QWaitCondition so that ThreadSanitizer can follow it.
// QWaitCondition::wait unlocks and relocks the mutex inside QtCore. A
// ThreadSanitizer build knows of a QMutex only through the annotations that
// Qt's headers compile into our own code, and a QtCore built without the
// sanitizer makes none for that unlock and relock: the sanitizer would take
// the mutex for held throughout the wait. So the wait reports them itself;
// in any other build it is the plain wait.
#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#if defined(__SANITIZE_THREAD__)
#define FLASHMATE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FLASHMATE_TSAN 1
#endif
#endif

#ifdef FLASHMATE_TSAN
#include <sanitizer/tsan_interface.h>
#endif

// `mutex` is locked by the caller, as for QWaitCondition::wait.
inline bool WaitOnCondition(QWaitCondition& condition, QMutex& mutex, QDeadlineTimer deadline)
{
#ifdef FLASHMATE_TSAN
    __tsan_mutex_pre_unlock(&mutex, 0);
    __tsan_mutex_post_unlock(&mutex, 0);
#endif
    const bool woken = condition.wait(&mutex, deadline);
#ifdef FLASHMATE_TSAN
    __tsan_mutex_pre_lock(&mutex, 0);
    __tsan_mutex_post_lock(&mutex, 0, 0);
#endif
    return woken;
}
