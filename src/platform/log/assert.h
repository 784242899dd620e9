#pragma once

#include <cstdio>
#include <cstdlib>

// Marks a programmer's mistake: a broken contract between two parts of our own code, never
// data from a document or the user (those get a null object and a Warn). Active in debug and
// sanitizer builds; compiled out where NDEBUG is defined.
#ifdef NDEBUG
#define VL_ASSERT(condition) ((void)0)
#else
#define VL_ASSERT(condition)                                                                  \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "vellumo: internal error: %s failed at %s:%d\n", #condition, \
                         __FILE__, __LINE__);                                                 \
            std::abort();                                                                     \
        }                                                                                     \
    } while (false)
#endif
