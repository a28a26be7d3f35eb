#pragma once
// ThreadSanitizer cannot see the ordering that the (uninstrumented) toolkit provides: its event
// queue, its wait conditions, QThread::wait. Where our code relies on one of those, it tells the
// sanitizer with a release on the handing side and an acquire on the taking side. Nothing outside a
// -fsanitize=thread build. (A toolkit wait condition relocks its mutex unseen, which leaves the
// sanitizer's view of that mutex broken: waits use std::condition_variable_any instead.)
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
inline void TsanAcquire(const void *addr) { __tsan_acquire(const_cast<void *>(addr)); }
inline void TsanRelease(const void *addr) { __tsan_release(const_cast<void *>(addr)); }
#else
inline void TsanAcquire(const void *) {}
inline void TsanRelease(const void *) {}
#endif
