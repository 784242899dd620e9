#include "scene/screen_context.h"

namespace vellumo {

ScreenContext& CurrentScreenContext() {
    static ScreenContext context;
    return context;
}

}  // namespace vellumo
