#include "lights/image_layer.h"

namespace vellumo {

void VL_2D_Light::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    if (version >= 2)
        image.ReadValue(ar, "image");
    if (version >= 3)
        ReadKnownRecord(ar, camera);
}

void VL_2D_Light::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    image.WriteValue(ar, "image");
    camera.WriteRecord(ar);
}

}  // namespace vellumo
