#include "scene/image_metrics.h"

namespace vellumo {

ImageMetrics& CurrentImageMetrics() {
    static ImageMetrics metrics;
    return metrics;
}

}  // namespace vellumo
