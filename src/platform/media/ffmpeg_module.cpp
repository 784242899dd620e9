#include "platform/media/ffmpeg_module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vellumo {

namespace {

struct Loaded {
    const FfmpegFunctions* functions = nullptr;
    std::string error;
};

// The folders the dynamic linker searches for the program's own libraries, in its order:
// the program's run path (where the module is built, or ../lib/vellumo beside the installed
// program) among them. dlopen would search them itself for a bare name, but only along the
// run path of the object that calls it, which a sanitizer's interceptor is not.
std::vector<std::string> ProgramSearchPath() {
    void* program = ::dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (program == nullptr || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    // Dl_serinfo ends in a flexible array of entries whose names follow them.
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 ||
        ::dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

void* OpenModule(std::string* error) {
    for (const std::string& folder : ProgramSearchPath()) {
        const std::string path = folder + "/" + kFfmpegModuleFile;
        if (::access(path.c_str(), F_OK) == 0) {
            if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
                return module;
            const char* why = ::dlerror();
            *error = why ? why : path + " cannot be opened";
            return nullptr;
        }
    }
    *error = std::string(kFfmpegModuleFile) + " is not installed beside the program";
    return nullptr;
}

Loaded Load() {
    Loaded loaded;
    void* module = OpenModule(&loaded.error);
    if (module == nullptr)
        return loaded;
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
