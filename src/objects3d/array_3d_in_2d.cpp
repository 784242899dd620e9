/*
 * Reads and writes the stored record of a 3D-in-2D array item: its name, copy count, mesh and
 * texture resources and the six stream values, followed by the item base's own record.
 */
#include "objects3d/array_3d_in_2d.h"

namespace vellumo {

// There has only ever been one layout.
void VL_3D_in_2D_array_Constructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // The record stores the name twice; the item base's copy, read last, wins.
    ar.Read(name, "name");
    count.ReadValue(ar, "count");
    ar.Read(mesh, "mesh");
    ar.Read(texture, "texture");
    stream.size.ReadValue(ar, "size");
    stream.speed.ReadValue(ar, "speed");
    stream.sway.ReadValue(ar, "sway");
    stream.sway_changes.ReadValue(ar, "sway changes");
    stream.spin.ReadValue(ar, "spin");
    stream.direction.ReadValue(ar, "direction");
    // The base record comes after every array field, in the same place WriteRecord puts it.
    ReadKnownRecord(ar, static_cast<VL_ABObj_Constructor&>(*this));
}

void VL_3D_in_2D_array_Constructor::WriteRecord(VL_IOF_Virtual& ar) const {
    // The header carries the class name and kVersion, which ReadFields receives and ignores.
    WriteRecordHeader(ar, kClassName, kVersion);
    // Fields are written in exactly the order ReadFields reads them, base record last.
    ar.Write(name, "name");
    count.WriteValue(ar, "count");
    ar.Write(mesh, "mesh");
    ar.Write(texture, "texture");
    stream.size.WriteValue(ar, "size");
    stream.speed.WriteValue(ar, "speed");
    stream.sway.WriteValue(ar, "sway");
    stream.sway_changes.WriteValue(ar, "sway changes");
    stream.spin.WriteValue(ar, "spin");
    stream.direction.WriteValue(ar, "direction");
    VL_ABObj_Constructor::WriteRecord(ar);
}

}  // namespace vellumo
