#pragma once
// Hints to the system about the pages of a block of memory (Linux; elsewhere they do nothing): ask
// for a block's pages in one call before it is filled, instead of one page fault per page, or give
// the pages of a block that is read no more back at once.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace MemoryPages {

// The whole pages inside [from, to), handed to fn(begin, length) when there are any.
template <typename F> void wholePages(const void *from, const void *to, F fn)
{
#ifdef __linux__
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (page == 0 || page > (std::uintptr_t(1) << 30))
        return;
    const std::uintptr_t a = (std::uintptr_t(from) + page - 1) / page * page;
    const std::uintptr_t b = std::uintptr_t(to) / page * page;
    if (b > a)
        fn(reinterpret_cast<void *>(a), size_t(b - a));
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
    Q_UNUSED(fn);
#endif
}

// Asks for the pages of [from, to) at once; a hint: refused by an older system, nothing changes.
inline void populate(void *from, void *to)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    wholePages(from, to, [](void *p, size_t n) { madvise(p, n, MADV_POPULATE_WRITE); });
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

// The same unless the first of the pages is already there (memory the heap used before keeps its
// pages, and asking again would only cost).
inline void populateUnlessResident(void *from, void *to)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    wholePages(from, to, [](void *p, size_t n) {
        unsigned char resident = 0;
        if (mincore(p, 1, &resident) == 0 && !(resident & 1))
            madvise(p, n, MADV_POPULATE_WRITE);
    });
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

// Gives the pages of [from, to) back to the system: what they held is gone (they read as zeros).
// Only for a block that is read no more and only freed afterwards.
inline void release(void *from, void *to)
{
#ifdef __linux__
    wholePages(from, to, [](void *p, size_t n) { madvise(p, n, MADV_DONTNEED); });
#else
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

} // namespace MemoryPages
