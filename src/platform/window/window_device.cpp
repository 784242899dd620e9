// A window's graphics device, apart from video.cpp: the device's headers and X11's macros do
// not mix.

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"
#include "platform/window/video.h"

namespace vellumo::platform {

std::unique_ptr<gfx::Device> Window::CreateDevice(std::uint32_t width, std::uint32_t height,
                                                  std::string* error, Renderer renderer) {
    auto context = CreateGlContext(error, renderer);
    if (!context) {
        return nullptr;
    }
    return gfx::CreateGlDevice(std::move(context), width, height, error);
}

}  // namespace vellumo::platform
