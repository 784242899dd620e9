/*
 * Builds and stores the butterfly and clock items. Each item reads and writes its own fields and
 * then hands the rest of the record to the base part. Each fills two mesh batches and makes one
 * frame tree per instance. A butterfly instance is a body frame with two wing frames, whose
 * animations the body's AC_Butterfly drives through pointers it is given; a clock instance is a
 * face frame with two hand frames. AssignFrames depends on that shape: roots go to batch 0 and
 * children to batch 1, so BuildMeshes must have sized the list to two first.
 */
#include "objects3d/butterfly_clock.h"

#include "objects3d/butterfly_anim.h"
#include "objects3d/clock_anim.h"
#include "scene/image_metrics.h"

namespace vellumo {

// [SECTION] Butterfly

VL_ButterflyConstructor::VL_ButterflyConstructor() {
    mesh = VL_MeshFile{69, u"common_res.dll"};
    // Size 100 in hundredths gives Scale() 1.0, where the base default of 50 would give 0.5.
    size.Set(100);
}

void VL_ButterflyConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    body_texture.ReadValue(ar, "body texture");
    body_mesh.ReadValue(ar, "body mesh");
    further_value1.ReadValue(ar, "further value 1");
    further_value2.ReadValue(ar, "further value 2");
    // Version 1 records have no wing scale and keep the default 1.0; WriteRecord always writes it
    // under kVersion 2.
    if (version > 1)
        ar.Read(wing_scale, "wing scale");
    // The base part's fields come after this class's own fields, in the same order WriteRecord
    // puts them.
    ReadKnownRecord(ar, static_cast<VL_3D_Obj_Ctrl&>(*this));
}

void VL_ButterflyConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    body_texture.WriteValue(ar, "body texture");
    body_mesh.WriteValue(ar, "body mesh");
    further_value1.WriteValue(ar, "further value 1");
    further_value2.WriteValue(ar, "further value 2");
    ar.Write(wing_scale, "wing scale");
    VL_3D_Obj_Ctrl::WriteRecord(ar);
}

void VL_ButterflyConstructor::BuildMeshes(BatchList& batches) {
    EnsureTwoBatches(batches);
    batches[0].LoadFromLinks(body_texture, body_mesh);
    batches[1].LoadFromLinks(texture, mesh);
    // The wings are seen from both faces as they flap, so culling is turned off for batch 1 only.
    batches[1].draw.double_sided = true;
}

void VL_ButterflyConstructor::AssignFrames(FrameList& instances, BatchList& batches) {
    // Both lists are cleared first, so a count change doesn't leave frames of erased instances
    // behind.
    batches[0].frames.clear();
    batches[1].frames.clear();
    for (const auto& root : instances) {
        batches[0].frames.push_back(root.get());
        // Every child of a root is a wing, two per instance: a count of 3 puts 3 frames in batch 0
        // and 6 in batch 1.
        for (const auto& wing : root->children)
            batches[1].frames.push_back(wing.get());
    }
}

std::unique_ptr<VL_Frame> VL_ButterflyConstructor::CreateInstance() {
    auto root = std::make_unique<VL_Frame>();
    // The body is half size and turned 90 degrees about y, so the model flies along x.
    root->local = Scaling(0.5f, 0.5f, 0.5f) * RotationY(Radians(90));
    auto butterfly = std::make_unique<AC_Butterfly>(*this);
    // These are the addresses of the butterfly's two wing pointers, so one loop fills both.
    AC_ButterflyWing** wings[] = {&butterfly->wing_a, &butterfly->wing_b};
    for (AC_ButterflyWing** slot : wings) {
        auto wing = std::make_unique<VL_Frame>();
        wing->local = Scaling(wing_scale, wing_scale, wing_scale);
        auto animation = std::make_unique<AC_ButterflyWing>();
        *slot = animation.get();
        // The raw pointer stays valid after the move, because the wing frame now owns the
        // animation for as long as the root holds the frame.
        wing->animation = std::move(animation);
        root->children.push_back(std::move(wing));
    }
    // This is moved in only after the loop; wing_a and wing_b are already set by then.
    root->animation = std::move(butterfly);
    return root;
}

// [SECTION] Clock

VL_ClockConstructor::VL_ClockConstructor() {
    mesh = VL_MeshFile{70, u"common_res.dll"};
    texture = VL_ImageFileLink{71, u"common_res.dll"};
    size.Set(400);

    // Centred on the picture last placed.
    const auto& metrics = CurrentImageMetrics();
    // These are integer halves: an image 1023 pixels wide gives a centre of 511.
    const auto centre_x = static_cast<std::int32_t>(metrics.image_width / 2);
    const auto centre_y = static_cast<std::int32_t>(metrics.image_height / 2);
    // Here size.Value() is used directly as pixels: 400 gives a half of 200, so the clock is a
    // 400-pixel square.
    const auto half = static_cast<std::int32_t>(size.Value() / 2);
    clock_area.x.Set(centre_x);
    clock_area.y.Set(centre_y);
    clock_area.left.Set(centre_x - half);
    clock_area.right.Set(centre_x + half);
    clock_area.top.Set(centre_y - half);
    clock_area.bottom.Set(centre_y + half);
    // From now on, any change to the face texture reloads batch 0 through OnFaceTextureChanged.
    watchers_.Attach(texture, &VL_ClockConstructor::OnFaceTextureChanged);
}

void VL_ClockConstructor::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    clock_area.ReadValue(ar, "area");
    hand_texture.ReadValue(ar, "hand texture");
    ReadKnownRecord(ar, static_cast<VL_3D_Obj_Ctrl&>(*this));
}

void VL_ClockConstructor::WriteRecord(VL_IOF_Virtual& ar) const {
    WriteRecordHeader(ar, kClassName, kVersion);
    clock_area.WriteValue(ar, "area");
    hand_texture.WriteValue(ar, "hand texture");
    VL_3D_Obj_Ctrl::WriteRecord(ar);
}

void VL_ClockConstructor::BuildMeshes(BatchList& batches) {
    EnsureTwoBatches(batches);
    batches[0].LoadFromLinks(texture, mesh);
    batches[1].LoadFromLinks(hand_texture, mesh);
    batches[0].draw.double_sided = true;
    batches[1].draw.double_sided = true;
    // The list is remembered so that OnFaceTextureChanged can reload the face outside BuildMeshes.
    batches_ = &batches;
}

void VL_ClockConstructor::OnFaceTextureChanged() {
    // Before BuildMeshes there is no list to reload, and an empty list has no batch 0.
    if (batches_ != nullptr && !batches_->empty())
        (*batches_)[0].LoadFromLinks(texture, mesh);
}

void VL_ClockConstructor::AssignFrames(FrameList& instances, BatchList& batches) {
    batches[0].frames.clear();
    batches[1].frames.clear();
    for (const auto& root : instances) {
        batches[0].frames.push_back(root.get());
        for (const auto& hand : root->children)
            batches[1].frames.push_back(hand.get());
    }
}

std::unique_ptr<VL_Frame> VL_ClockConstructor::CreateInstance() {
    auto face = std::make_unique<VL_Frame>();
    // The face mesh is shrunk a hundredfold and laid flat about x; AC_Static then scales it by
    // size.Value(), so size 400 shows it at 4 times the mesh size.
    face->local = Scaling(0.01f, 0.01f, 0.01f) * RotationX(Radians(90));
    face->animation = std::make_unique<AC_Static>(*this);

    struct HandShape {
        AC_ClockArrow::Hand hand;
        float depth_scale, offset;
    };
    // The hour hand is the shorter: a blade 0.3 of the face across, the minute hand 0.38.
    for (const HandShape& shape : {HandShape{AC_ClockArrow::kHour, 0.3f, 10},
                                   HandShape{AC_ClockArrow::kMinute, 0.38f, 13}}) {
        auto hand = std::make_unique<VL_Frame>();
        // The hand is squeezed into a blade (0.01 wide, depth_scale long) and moved offset units
        // along z, so the y rotation that AC_ClockArrow applies after local swings it around the
        // face centre.
        hand->local = Scaling(0.01f, 1.0f, shape.depth_scale) * Translation(0, 0, shape.offset);
        hand->animation = std::make_unique<AC_ClockArrow>(shape.hand);
        face->children.push_back(std::move(hand));
    }
    return face;
}

VL_ClockConstructor::Square VL_ClockConstructor::ClockSquare() const {
    // The square is recomputed from the centre and size on each call; the stored left, right, top
    // and bottom are never read.
    const auto half = static_cast<std::int32_t>(size.Value() / 2);
    const std::int32_t x = clock_area.x.Value(), y = clock_area.y.Value();
    // For example, x 500, y 300 and size 400 give left 300, top 100, right 700 and bottom 500.
    return {x - half, y - half, x + half, y + half};
}

std::array<Vec3, 4> VL_ClockConstructor::GetAreaQuad() const {
    const Square s = ClockSquare();
    const auto f = [](std::int32_t v) { return static_cast<float>(v); };
    // On the y-down picture, top is the smaller y; every corner has z 0.
    return {Vec3{f(s.left), f(s.bottom), 0}, Vec3{f(s.left), f(s.top), 0},
            Vec3{f(s.right), f(s.bottom), 0}, Vec3{f(s.right), f(s.top), 0}};
}

bool VL_ClockConstructor::HitTest(float x, float y) const {
    // Both edges count: with the square above, x 700 is inside and x 700.5 is not.
    const Square s = ClockSquare();
    return x >= static_cast<float>(s.left) && x <= static_cast<float>(s.right) &&
           y >= static_cast<float>(s.top) && y <= static_cast<float>(s.bottom);
}

}  // namespace vellumo
