#include "platform/audio/alsa_messages.h"

#include <dlfcn.h>

namespace vellumo {
namespace {

// The shape of ALSA's error handler and of the call that installs it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void SayNothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaMessages() {
    // Only a library already loaded: SDL loads ALSA's when it plays through it, and if it
    // does not, there is nothing to silence. The handle stays open as SDL's does.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr)
        return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&SayNothing);
    dlclose(alsa);  // drops only our reference; the library stays loaded for SDL
}

}  // namespace vellumo
