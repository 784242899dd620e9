/* Counts the frames a GL program shows: every glXSwapBuffers or eglSwapBuffers call (the
   xscreensaver hacks of Debian 12 present through EGL) adds one to a 64-bit
   counter in the file named by SWAP_COUNTER_FILE (mapped, so the count survives the
   program being killed). Loaded with LD_PRELOAD by bench/peer_compare.sh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

__attribute__((constructor)) static void open_counter(void) {
    const char* path = getenv("SWAP_COUNTER_FILE");
    if (!path)
        return;
    int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ftruncate(fd, sizeof(uint64_t)) != 0)
        return;
    void* p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (p != MAP_FAILED)
        counter = p;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (!real)
        real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (counter)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    real(display, drawable);
}

unsigned int eglSwapBuffers(void* display, void* surface) {
    static unsigned int (*real)(void*, void*);
    if (!real)
        real = (unsigned int (*)(void*, void*))dlsym(RTLD_NEXT, "eglSwapBuffers");
    if (counter)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    return real(display, surface);
}
