#pragma once
// Allocator of a pane's blocks of traces (the 16-bit traces as loaded, the float traces). A resize
// leaves the new elements unwritten (the reader writes every sample of every trace, and whoever
// wants zeros asks for them). A block of a megabyte or more is mapped from the system on its own
// and handed back whole when freed, so that a pane's blocks made and dropped in turn never stay in
// the heap as free memory the process still holds. With Populate, the pages of a block of several
// megabytes are asked of the system in one call before they are filled, instead of one page fault
// per page; without it they come as they are first written, so that a block filled bit by bit while
// another is given back never has both in memory whole. Large pages are not asked for: where the
// system has to make them on demand, that stalls the opening for far longer than it saves.
#include "core/MemoryPages.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace TracePages {

using MemoryPages::populate;
using MemoryPages::release;

// The n 16-bit values of from as floats into to, giving from's pages back as they are read: the
// two blocks together never take much more memory than the float one. from is only to be freed
// afterwards.
inline void convertReleasing(qint16 *from, float *to, size_t n)
{
    constexpr size_t kChunk = size_t(1) << 18;
    for (size_t i = 0; i < n; i += kChunk) {
        const size_t j = std::min(n, i + kChunk);
        populate(to + i, to + j);
        std::copy(from + i, from + j, to + i);
        // From one chunk back: the page across the last boundary is whole only now.
        release(from + (i >= kChunk ? i - kChunk : 0), from + j);
    }
}

// Hands the free memory of the heap back to the system. What an opening or a processing step made
// for a while (the reader's buffers, the pictures' levels, rows of values) is freed into the heap,
// which keeps it as memory of the process until something else is made there; called after them.
inline void giveFreeHeapBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace TracePages

template <typename T, bool Populate = true> struct TraceAllocator {
    using value_type = T;
    template <typename U> struct rebind {
        using other = TraceAllocator<U, Populate>;
    };

    TraceAllocator() = default;
    template <typename U> TraceAllocator(const TraceAllocator<U, Populate> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        void *p = nullptr;
#ifdef __linux__
        if (bytes >= kMappedBlock) {
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
        }
#endif
        if (!p)
            p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        if (Populate && bytes >= kLargeBlock)
            TracePages::populate(p, static_cast<char *>(p) + bytes);
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
#ifdef __linux__
        if (n * sizeof(T) >= kMappedBlock) {
            munmap(p, n * sizeof(T));
            return;
        }
#else
        Q_UNUSED(n);
#endif
        std::free(p);
    }

    // Default-initialised elements: no zeros written on resize.
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... A> void construct(U *p, A &&...a)
    {
        ::new (static_cast<void *>(p)) U(std::forward<A>(a)...);
    }

    friend bool operator==(const TraceAllocator &, const TraceAllocator &) noexcept { return true; }
    friend bool operator!=(const TraceAllocator &, const TraceAllocator &) noexcept { return false; }

private:
    static constexpr std::size_t kMappedBlock = std::size_t(1) << 20;
    static constexpr std::size_t kLargeBlock = std::size_t(4) << 20;
};
