#include "lights/matrix_code_light.h"

namespace vellumo {

void VL_MatrixCodeLight::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    cell_size.ReadValue(ar, "cell size");
    density.ReadValue(ar, "density");
    spinner_count.ReadValue(ar, "spinner count");
    sparkle.ReadValue(ar, "sparkle");
    background_mode.ReadValue(ar, "background mode");
    column_start_mode.ReadValue(ar, "column start mode");
    colour1.ReadValue(ar, "colour 1");
    colour2.ReadValue(ar, "colour 2");
    brightness.ReadValue(ar, "brightness");
    if (version >= 2)
        glyphs.ReadValue(ar, "glyphs");
    ReadKnownRecord(ar, static_cast<VL_2D_Light&>(*this));
}

void VL_MatrixCodeLight::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    cell_size.WriteValue(ar, "cell size");
    density.WriteValue(ar, "density");
    spinner_count.WriteValue(ar, "spinner count");
    sparkle.WriteValue(ar, "sparkle");
    background_mode.WriteValue(ar, "background mode");
    column_start_mode.WriteValue(ar, "column start mode");
    colour1.WriteValue(ar, "colour 1");
    colour2.WriteValue(ar, "colour 2");
    brightness.WriteValue(ar, "brightness");
    glyphs.WriteValue(ar, "glyphs");
    VL_2D_Light::WriteRecord(ar);
}

}  // namespace vellumo
