/*
 * Returns the placement a render unit has set current, or else a process-wide function-local
 * context.
 */
#include "scene/screen_context.h"

namespace vellumo {

namespace {

ScreenContext* g_current = nullptr;

}  // namespace

ScreenContext& CurrentScreenContext() {
    static ScreenContext process_context;
    return g_current != nullptr ? *g_current : process_context;
}

void SetCurrentScreenContext(ScreenContext* context) {
    g_current = context;
}

}  // namespace vellumo
