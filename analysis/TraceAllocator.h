#pragma once
// Allocator of a pane's block of traces as loaded. A resize leaves the new elements unwritten (the
// reader writes every sample of every trace, and whoever wants zeros asks for them), and the pages
// of a block of several megabytes are asked of the system in one call before they are filled,
// instead of one page fault per page. Large pages are not asked for: where the system has to make
// them on demand, that stalls the opening for far longer than it saves.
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

template <typename T> struct TraceAllocator {
    using value_type = T;

    TraceAllocator() = default;
    template <typename U> TraceAllocator(const TraceAllocator<U> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        void *p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        if (bytes >= kLargeBlock) {
            // The whole pages inside the block; a hint: refused by an older system, nothing changes.
            const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
            const std::uintptr_t from = (std::uintptr_t(p) + page - 1) / page * page;
            const std::uintptr_t to = (std::uintptr_t(p) + bytes) / page * page;
            if (page > 0 && to > from)
                madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
        }
#endif
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t) noexcept { std::free(p); }

    // Default-initialised elements: no zeros written on resize.
    template <typename U> void construct(U *p) noexcept { ::new (static_cast<void *>(p)) U; }
    template <typename U, typename... A> void construct(U *p, A &&...a)
    {
        ::new (static_cast<void *>(p)) U(std::forward<A>(a)...);
    }

    friend bool operator==(const TraceAllocator &, const TraceAllocator &) noexcept { return true; }
    friend bool operator!=(const TraceAllocator &, const TraceAllocator &) noexcept { return false; }

private:
    static constexpr std::size_t kLargeBlock = std::size_t(4) << 20;
};
