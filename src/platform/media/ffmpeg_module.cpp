#include "platform/media/ffmpeg_module.h"

#include <dlfcn.h>

namespace vellumo {

namespace {

struct Loaded {
    const FfmpegFunctions* functions = nullptr;
    std::string error;
};

// The module is looked up by name along the program's run path (where it is built, and
// where it is installed), like any library the program links.
Loaded Load() {
    Loaded loaded;
    void* module = ::dlopen(kFfmpegModuleFile, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        loaded.error = why ? why : std::string(kFfmpegModuleFile) + " cannot be opened";
        return loaded;
    }
    using Entry = const FfmpegFunctions* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(module, kFfmpegEntryPoint));
    const FfmpegFunctions* functions = entry ? entry() : nullptr;
    if (functions == nullptr || functions->interface_version != kFfmpegInterfaceVersion) {
        loaded.error = std::string(kFfmpegModuleFile) + " is from another build of vellumo";
        ::dlclose(module);
        return loaded;
    }
    // Never closed: decoders and writers it made may live until the process ends.
    loaded.functions = functions;
    return loaded;
}

}  // namespace

const FfmpegFunctions* Ffmpeg(std::string* error) {
    static const Loaded loaded = Load();
    if (loaded.functions == nullptr && error != nullptr)
        *error = loaded.error;
    return loaded.functions;
}

}  // namespace vellumo
