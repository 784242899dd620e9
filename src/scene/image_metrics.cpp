/*
 * Returns the metrics a render unit has set current, or else a function-local set owned by the
 * process.
 */
#include "scene/image_metrics.h"

namespace vellumo {

namespace {

ImageMetrics* g_current = nullptr;

}  // namespace

ImageMetrics& CurrentImageMetrics() {
    static ImageMetrics process_metrics;
    return g_current != nullptr ? *g_current : process_metrics;
}

void SetCurrentImageMetrics(ImageMetrics* metrics) {
    g_current = metrics;
}

}  // namespace vellumo
