#include "particles/flow_constructor.h"

namespace vellumo {

VL_FlowConstructor::VL_FlowConstructor() {
    for (int i = 0; i < 4; ++i)
        edges[i].edge = VL_BoundControl::kTop + i;
}

void VL_FlowConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    flow_angle.ReadValue(ar, "flow angle");
    wobble.ReadValue(ar, "wobble");
    wobble_rate.ReadValue(ar, "wobble rate");
    ar.Read(flow_speed, "flow speed");
    if (version == 2) {
        // Version 2 knew only upright sprites and sprites turned to the stream.
        std::int32_t turned = 0;
        ar.Read(turned, "turned to stream");
        orientation_mode.Set(turned != 0 ? kAlongStream : kUpright);
    } else if (version > 2) {
        orientation_mode.ReadValue(ar, "orientation mode");
    }
    if (version > 3) {
        for (auto& edge : edges)
            ReadKnownRecord(ar, edge);
    }
    ReadKnownRecord(ar, static_cast<VL_BaseSpriteProp&>(*this));
}

void VL_FlowConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    flow_angle.WriteValue(ar, "flow angle");
    wobble.WriteValue(ar, "wobble");
    wobble_rate.WriteValue(ar, "wobble rate");
    ar.Write(flow_speed, "flow speed");
    orientation_mode.WriteValue(ar, "orientation mode");
    for (const auto& edge : edges)
        edge.WriteRecord(ar);
    VL_BaseSpriteProp::WriteRecord(ar);
}

VL_RainConstructor::VL_RainConstructor() {
    flow_angle.Set(270);
    wobble.Set(0);
    flow_speed = 2000;
    scale_min = 0.5f;
    scale_max = 1.0f;
    orientation_mode.Set(kAlongStream);
}

void VL_RainConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    ReadKnownRecord(ar, static_cast<VL_FlowConstructor&>(*this));
}

void VL_RainConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    VL_FlowConstructor::WriteRecord(ar);
}

}  // namespace vellumo
