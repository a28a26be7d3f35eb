#pragma once
// Qt's fill routines (QImage::fill, QPainter::fillRect on an image) return on some x86 processors
// with the upper halves of the wide vector registers still in use. Until something clears them,
// every plain SSE instruction of a baseline x86-64 build waits on those halves: tight float loops
// run two to three times slower. Code that runs right after painting and is hot calls this first.
// It does nothing where the build itself uses the wide instructions (the compiler clears them
// then) or where the processor has none.

inline void ClearWideVectorState()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX__)
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        asm volatile("vzeroupper");   // keeps the low halves, which are all this build uses
#endif
}
