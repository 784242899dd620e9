/*
 * A lightning generator item. It builds a bolt tree from its parameters, writes it each step into
 * three sprite meshes (the core strip with end caps, the halo strip, and the halo's round end
 * caps), and draws them through an offscreen mask target whose key it makes itself.
 * InitRenderObject generates a first bolt and creates the target. StepGenerator advances a
 * millisecond clock that drives the flicker, and rebuilds the bolt whenever the timeline leaves
 * its invisible phase. DrawGenerator renders the halo and then the core into the mask, blending
 * the mask into the scene after each. The record functions convert version 1's own timing into the
 * timeline's.
 */
#include "generators/lightning_gn.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "generators/particles_obj.h"
#include "params/count_limits.h"
#include "params/random.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "platform/log/warn.h"
#include "scene/render_services.h"
#include "scene/screen_context.h"

namespace vellumo {

// [SECTION] Helpers

namespace {

// The end caps of the core reach past the bolt's last node by this much of its width.
constexpr float kEndCapLength = 0.7f;

// The key is freshly random for each generator, so the manager holds a separate target pair for
// each.
Guid NewTargetKey() {
    // Not the scene's generator: a new bolt must not shift the random sequence items play.
    std::random_device device;
    Guid key;
    for (std::size_t i = 0; i < key.bytes.size(); i += 4) {
        // Each 32-bit draw fills four key bytes, lowest byte first.
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            key.bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    key.bytes[7] = static_cast<std::uint8_t>((key.bytes[7] & 0x0F) | 0x40);  // version 4
    key.bytes[8] = static_cast<std::uint8_t>((key.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return key;
}

// Damaged coordinates count as 0, so the bolt's arithmetic stays finite.
Vec3 FinitePoint(Vec3 p) {
    const auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    return {finite(p.x), finite(p.y), finite(p.z)};
}

// The unit normal (−D.y, D.x) of the segment from p to q; a segment of no length keeps the
// normal of the one before it.
Vec3 SegmentNormal(Vec3 p, Vec3 q, Vec3 previous) {
    const Vec3 d = q - p;
    const float length = Length(d);
    // For example, p = (0, 0) and q = (10, 0) give the normal (0, 1, 0).
    return length > 0 && std::isfinite(length) ? Vec3{-d.y / length, d.x / length, 0} : previous;
}

// A strip quad from p (texture column u0) to q (u1): v = 1 on the side of the normals.
GeneratorQuad StripQuad(Vec3 p, Vec3 np, float wp, Vec3 q, Vec3 nq, float wq, float u0, float u1,
                        std::uint32_t colour_p, std::uint32_t colour_q) {
    // a and b are half-widths along the normals. The vertices p + a and q + b take v = 1, so the
    // normals' side plays the bottom row of the GeneratorQuad order.
    const Vec3 a = np * (wp / 2), b = nq * (wq / 2);
    return {SpriteVertex{(p + a).x, (p + a).y, (p + a).z, colour_p, u0, 1},
            SpriteVertex{(p - a).x, (p - a).y, (p - a).z, colour_p, u0, 0},
            SpriteVertex{(q + b).x, (q + b).y, (q + b).z, colour_q, u1, 1},
            SpriteVertex{(q - b).x, (q - b).y, (q - b).z, colour_q, u1, 0}};
}

}  // namespace

// The locked meshes and the next free sprite slot of each while the tree is written.
struct VL_LightningGN::MeshWriter {
    std::span<SpriteVertex> core, halo, caps;
    // Each slot counts the quads written so far. After WriteBolt, core_slot equals segments +
    // 2·bolts, halo_slot equals segments and cap_slot equals 2·bolts, the counts FillMeshes
    // reserves.
    std::uint32_t core_slot = 0, halo_slot = 0, cap_slot = 0;
    float core_width = 0, halo_width = 0;
    // Picture 0's height over its width, over the width one picture repeat covers.
    float repeat_per_pixel = 0;
    // Stays 1 when picture 0 is not loaded or has no size.
    float aspect = 1;
};

// [SECTION] Strike and flicker

VL_LightningGN::~VL_LightningGN() {
    // The mask is this object's alone: its textures go with it.
    if (target_ != nullptr)
        if (VL_DocResManager* manager = CurrentDocResManager())
            manager->ReleaseTargetPair(target_key_);
}

void VL_LightningGN::ResetAnimation() {
    // After the base reset, the clock and the last time go back to 0, so the next step measures
    // from time 0.
    VL_StringGenerator::ResetAnimation();
    clock_ms_ = 0;
    last_time_ = 0;
}

void VL_LightningGN::GenerateBolt() {
    // With free random at 0, the scene's generator is reseeded from `seed` before the plan and the
    // bolt are drawn. Otherwise the bolt continues the generator's current sequence.
    if (free_random.Value() == 0)
        Srand(seed.Value());
    const auto bounded = [](std::uint32_t count, std::uint32_t ceiling, std::string_view what) {
        // Each count passes through BoundedCount with its ceiling and a name for the count.
        return BoundedCount(count, ceiling, what);
    };
    std::vector<BranchSlot> plan = PlanBranches(
        bounded(branches.Value(), limits::kBoltBranches, "lightning branch count"),
        bounded(sub_branches.Value(), limits::kBoltBranches, "lightning sub-branch count"),
        bounded(twigs.Value(), limits::kBoltBranches, "lightning twig count"));
    const BoltShape shape{roughness.Result(), branch_length.Result(), branch_angle.Result(),
                          taper.Result()};
    // A root width and brightness of 1 keep node widths and strikes as fractions; the meshes later
    // multiply them by the core and halo widths.
    bolt_ = BuildBolt(FinitePoint(start_point.Value()), FinitePoint(end_point.Value()),
                      bounded(detail.Value(), limits::kBoltDetail, "lightning detail"), 1.0f, plan,
                      1.0f, shape);
}

float VL_LightningGN::Intensity(float strike) const {
    const float o = timeline.Opacity();
    // Fading out squares the opacity: 0.5 gives 0.25. Once fully visible, the noise n gives 1 − (n
    // + 1)·flicker/2, which is 1 at n = −1 and 1 − flicker at n = 1.
    switch (timeline.Phase()) {
        case kPhaseFadingOut:
            return o * o;
        case kPhaseInvisible:
            return o;
        case kPhaseFadingIn:
            // The strike grows in from the end of each bolt.
            return o > 1.0f - strike ? 1.0f : (o + strike - 0.666f) * 3.0f;
        default:
            return 1.0f - (LightningNoise(clock_ms_) + 1.0f) * flicker.Result() * 0.5f;
    }
}

void VL_LightningGN::InitRenderObject(VL_ParticlesObj& object) {
    VL_StringGenerator::InitRenderObject(object);
    GenerateBolt();
    // The mesh count is set before the early return, so FillMeshes can lock all three meshes even
    // without a target.
    object.SetMeshCount(3);
    VL_DocResManager* manager = CurrentDocResManager();
    gfx::Device* device = gfx::CurrentDevice();
    // No target is created here; DrawGenerator draws nothing while target_ is null.
    if (manager == nullptr || device == nullptr)
        return;
    target_key_ = NewTargetKey();
    target_ = &manager->GetTargetPair(target_key_);
    // The target is sized to the back buffer.
    target_->Create(*device, device->BackBufferWidth(), device->BackBufferHeight());
}

void VL_LightningGN::StepGenerator(float time, VL_ParticlesObj& object) {
    // Times of 1.00 s and then 1.05 s add 50 ms.
    clock_ms_ += (time - last_time_) * 1000.0f;
    last_time_ = time;
    // started_ marks a visible stretch. Each move out of the invisible phase builds a new bolt and
    // zeroes the clock, and that bolt is kept until the timeline becomes invisible again.
    if (timeline.Phase() == kPhaseInvisible) {
        started_ = false;
    } else if (!started_) {
        GenerateBolt();
        clock_ms_ = 0;
        started_ = true;
    }
    // The meshes are rewritten on every step, because their colours follow Intensity, which
    // changes with the clock and the timeline.
    FillMeshes(object);
}

// [SECTION] Meshes

void VL_LightningGN::FillMeshes(VL_ParticlesObj& object) {
    const BoltCounts counts = CountBolt(bolt_);
    // The core needs one quad per segment plus two end caps per bolt, the halo one quad per
    // segment, and the halo caps two per bolt.
    object.ReserveSprites(kCoreMesh, counts.segments + 2 * counts.bolts);
    object.ReserveSprites(kHaloMesh, counts.segments);
    object.ReserveSprites(kHaloCapMesh, 2 * counts.bolts);

    MeshWriter writer;
    writer.core = object.LockMesh(kCoreMesh);
    writer.halo = object.LockMesh(kHaloMesh);
    writer.caps = object.LockMesh(kHaloCapMesh);
    writer.core_width = static_cast<float>(core_width.Value());
    writer.halo_width = static_cast<float>(halo_width.Value());
    const VL_TextureSet* core_picture = LoadedPicture(0);
    if (core_picture != nullptr && core_picture->width > 0 && core_picture->height > 0)
        writer.aspect =
            static_cast<float>(core_picture->height) / static_cast<float>(core_picture->width);
    // The picture repeats every core width along the strip; a bolt without a core repeats it
    // every halo width, and without either it is not repeated.
    const float repeat_width = writer.core_width > 0 ? writer.core_width : writer.halo_width;
    // For example, with a picture 64 tall and 128 wide (aspect 0.5) and a core width of 16, this
    // is 1/32. A 32-pixel segment at full width then advances u by 1.
    writer.repeat_per_pixel = repeat_width > 0 ? writer.aspect / repeat_width : 0.0f;

    if (!bolt_.nodes.empty())
        WriteBolt(bolt_, writer);
    // Every mesh is unlocked, even when the bolt had no nodes to write.
    for (std::size_t mesh = 0; mesh < 3; ++mesh)
        object.UnlockMesh(mesh);
}

void VL_LightningGN::WriteBolt(const LightningBolt& bolt, MeshWriter& writer) const {
    const std::vector<LightningNode>& nodes = bolt.nodes;
    const std::size_t k = nodes.size();
    // The opacities are on 0–255 and become fractions here.
    const float core_alpha = primary_opacity.Result() / 255.0f;
    const float halo_alpha = secondary_opacity.Result() / 255.0f;
    const auto core_colour = [&](const LightningNode& n) {
        return ColourToArgb(primary_colour, Intensity(n.strike) * core_alpha);
    };
    const auto halo_colour = [&](const LightningNode& n) {
        return ColourToArgb(secondary_colour, Intensity(n.strike) * halo_alpha);
    };

    // The halo's round ends, centred on the first and last nodes.
    for (const LightningNode* end : {&nodes.front(), &nodes.back()}) {
        // A cap's side is the halo width times the node's width fraction.
        const float side = writer.halo_width * end->width;
        GeneratorQuad cap = UprightQuad(end->position, side, side);
        SetQuadColour(cap, halo_colour(*end));
        VL_ParticlesObj::WriteQuad(writer.caps, writer.cap_slot++, cap);
    }

    // Each node's corners sit on the mean of its two segments' normals, so that consecutive
    // quads share them and the strip has no gaps.
    const auto normal_at = [&](std::size_t i, Vec3 before, Vec3 after) {
        if (i == 0)
            return after;
        if (i + 1 == k)
            return before;
        return (before + after) * 0.5f;
    };

    Vec3 previous_normal = {0, 1, 0};
    // With a single node the segment has no length, so the normal falls back to (0, 1, 0).
    Vec3 incoming = SegmentNormal(nodes[0].position, k > 1 ? nodes[1].position : nodes[0].position,
                                  previous_normal);
    // Start cap: the first half-width of the picture, mirrored about the first node.
    {
        const LightningNode& first = nodes.front();
        const float w = writer.core_width * first.width;
        // Turning the normal back gives the segment's direction, so `outer` lies half a core width
        // before the first node. The picture runs from u = 0.5·aspect down to 0 toward the node.
        const Vec3 along = {incoming.y, -incoming.x, 0};
        const Vec3 outer = first.position - along * (w / 2);
        const std::uint32_t c = core_colour(first);
        VL_ParticlesObj::WriteQuad(writer.core, writer.core_slot++,
                                   StripQuad(outer, incoming, w, first.position, incoming, w,
                                             0.5f * writer.aspect, 0, c, c));
    }

    float u = 0;
    Vec3 normal_p = incoming;
    for (std::size_t i = 0; i + 1 < k; ++i) {
        // Branches go into the same meshes, advancing the shared slots, before this node's own
        // segment.
        for (const LightningBolt& branch : nodes[i].branches)
            WriteBolt(branch, writer);
        const LightningNode& p = nodes[i];
        const LightningNode& q = nodes[i + 1];
        const Vec3 segment = SegmentNormal(p.position, q.position, previous_normal);
        const Vec3 next =
            i + 2 < k ? SegmentNormal(q.position, nodes[i + 2].position, segment) : segment;
        // The mean of two unit normals is shorter than 1 at a bend; a right-angle bend gives about
        // 0.71, so the strip narrows there.
        const Vec3 np = normal_at(i, previous_normal, segment);
        const Vec3 nq = normal_at(i + 1, segment, next);
        // This ends as the last node's normal, which the end cap uses.
        normal_p = nq;
        previous_normal = segment;
        // u advances by the segment's length times the far node's width fraction. A repeat
        // therefore gets shorter as the strip narrows.
        const float du = Length(q.position - p.position) * q.width * writer.repeat_per_pixel;
        VL_ParticlesObj::WriteQuad(
            writer.core, writer.core_slot++,
            StripQuad(p.position, np, writer.core_width * p.width, q.position, nq,
                      writer.core_width * q.width, u, u + du, core_colour(p), core_colour(q)));
        VL_ParticlesObj::WriteQuad(
            writer.halo, writer.halo_slot++,
            StripQuad(p.position, np, writer.halo_width * p.width, q.position, nq,
                      writer.halo_width * q.width, u, u + du, halo_colour(p), halo_colour(q)));
        u += du;
    }
    // The loop stops before the last node, so that node's branches are written here.
    for (const LightningBolt& branch : nodes.back().branches)
        WriteBolt(branch, writer);

    // End cap: the bolt's tip narrows past its last node.
    {
        const LightningNode& last = nodes.back();
        const float w = writer.core_width * last.width;
        const Vec3 along = {normal_p.y, -normal_p.x, 0};
        // `outer` lies 0.7 core widths past the last node along the bolt's direction, where the
        // strip narrows to 0.7 of its width. u continues from the strip's end.
        const Vec3 outer = last.position + along * (kEndCapLength * w);
        const std::uint32_t c = core_colour(last);
        VL_ParticlesObj::WriteQuad(
            writer.core, writer.core_slot++,
            StripQuad(last.position, normal_p, w, outer, normal_p, kEndCapLength * w, u,
                      u + kEndCapLength * writer.aspect, c, c));
    }
}

// [SECTION] Drawing

void VL_LightningGN::MaskPass(VL_ABRender& renderer, gfx::Device& device, gfx::Effect& effect,
                              VL_ParticlesObj& object, std::size_t first_mesh,
                              std::size_t last_mesh) {
    // The chosen meshes are drawn into the cleared target with this technique, each with its own
    // picture.
    effect.SetTechnique("BlendMask_Max");
    target_->BeginRender(device);
    // The render size is pushed for the offscreen target and popped after EndRender, so the two
    // stay paired.
    renderer.PushRenderSize(target_->Width(), target_->Height(), kPictureOffscreen);
    // The mask target has no depth buffer: only its colour is cleared.
    device.Clear(gfx::ClearFlags::Target, 0x00000000u, 1.0f, 0);
    // last_mesh is included.
    for (std::size_t mesh = first_mesh; mesh <= last_mesh; ++mesh) {
        std::shared_ptr<gfx::Texture> picture = PictureTexture(mesh);
        if (picture == nullptr)
            continue;  // a strip without its picture stays out of the mask
        effect.SetTexture("Texture1", std::move(picture));
        object.DrawMesh(renderer, mesh, &effect);
    }
    target_->EndRender(device);
    renderer.PopRenderSize();
}

void VL_LightningGN::DrawGenerator(VL_ABRender& renderer, VL_ParticlesObj& object) {
    gfx::Effect* effect = LoadedEffect();
    gfx::Device* device = gfx::CurrentDevice();
    // Nothing is drawn without an effect, a device or a target with a current texture.
    if (effect == nullptr || device == nullptr || target_ == nullptr || !target_->Current())
        return;
    // A bolt that is not lit costs no pass.
    if (!(timeline.Opacity() > 0))
        return;
    const std::shared_ptr<gfx::Texture>& mask = target_->Current();

    // The halo pass runs only when a halo picture is loaded. It must be blended into the scene
    // before the core pass reuses and clears the same target.
    if (PictureTexture(1) != nullptr || PictureTexture(2) != nullptr) {
        MaskPass(renderer, *device, *effect, object, kHaloMesh, kHaloCapMesh);
        // Modes 1 and 2 combine the background texture with the mask; mode 3 and every other value
        // draw the mask alone, and any value outside 1–3 uses CommonTex.
        switch (blend_mode.Value()) {
            case 1:
                effect->SetTechnique("Blend_ScreenTex");
                effect->SetTexture("Texture1", renderer.BackgroundTexture());
                effect->SetTexture("Texture2", mask);
                break;
            case 2:
                effect->SetTechnique("Blend_ColorDodgeTex");
                effect->SetTexture("Texture1", renderer.BackgroundTexture());
                effect->SetTexture("Texture2", mask);
                break;
            case 3:
                effect->SetTechnique("Blend_SumTex");
                effect->SetTexture("Texture1", mask);
                break;
            default:
                effect->SetTechnique("CommonTex");
                effect->SetTexture("Texture1", mask);
                break;
        }
        renderer.DrawWithEffect(renderer.ImageQuad(), effect);
    }

    if (PictureTexture(0) != nullptr) {
        MaskPass(renderer, *device, *effect, object, kCoreMesh, kCoreMesh);
        effect->SetTechnique("CommonTex");
        effect->SetTexture("Texture1", mask);
        renderer.DrawWithEffect(renderer.ImageQuad(), effect);
    }
}

// [SECTION] Records

void VL_StringGenerator::ReadFields(VL_IOF_Virtual& ar, std::uint32_t /*version*/) {
    // The order must match WriteRecord: start point, end point, then the nested base record.
    start_point.ReadValue(ar, "start point");
    end_point.ReadValue(ar, "end point");
    ReadKnownRecord(ar, static_cast<VL_TexParticleGenerator&>(*this));
}

void VL_StringGenerator::WriteRecord(VL_IOF_Virtual& ar) const {
    // Fields follow the record header, and the base class's whole record follows them.
    WriteRecordHeader(ar, kClassName, kVersion);
    start_point.WriteValue(ar, "start point");
    end_point.WriteValue(ar, "end point");
    VL_TexParticleGenerator::WriteRecord(ar);
}

void VL_LightningGN::ReadFields(VL_IOF_Virtual& ar, std::uint32_t version) {
    core_width.ReadValue(ar, "core width");
    detail.ReadValue(ar, "detail");
    roughness.ReadValue(ar, "roughness");
    seed.ReadValue(ar, "seed");
    branch_length.ReadValue(ar, "branch length");
    branch_angle.ReadValue(ar, "branch angle");
    taper.ReadValue(ar, "taper");
    branches.ReadValue(ar, "branches");
    sub_branches.ReadValue(ar, "sub-branches");
    twigs.ReadValue(ar, "twigs");
    // Version 1 kept its own visibility timing, in milliseconds; it becomes the timeline's.
    std::uint32_t fade_in_ms = 0, fade_out_ms = 0, visible_ms = 0;
    // These are read only from version 1; the last two are read just to pass over them.
    std::uint32_t invisible_min_ms = 0, invisible_max_ms = 0, unused_a = 0, unused_b = 0;
    if (version < 2) {
        ar.Read(fade_in_ms, "legacy fade-in time");
        ar.Read(fade_out_ms, "legacy fade-out time");
        ar.Read(visible_ms, "legacy visible time");
        ar.Read(invisible_min_ms, "legacy invisible minimum");
        ar.Read(invisible_max_ms, "legacy invisible maximum");
        ar.Read(unused_a, "legacy sixth timing");
        ar.Read(unused_b, "legacy seventh timing");
    }
    flicker.ReadValue(ar, "flicker");
    halo_width.ReadValue(ar, "halo width");
    free_random.ReadValue(ar, "free random");
    ReadKnownRecord(ar, static_cast<VL_StringGenerator&>(*this));

    // The conversion runs after the nested records are read, so these are the last timeline values
    // set.
    if (version < 2) {
        // Milliseconds are divided by 10: 1500 becomes 150. The single visible time sets both the
        // visible minimum and the visible maximum.
        timeline.fade_in.Set(fade_in_ms / 10);
        timeline.fade_out.Set(fade_out_ms / 10);
        timeline.visible_min.Set(visible_ms / 10);
        timeline.visible_max.Set(visible_ms / 10);
        timeline.invisible_min.Set(invisible_min_ms / 10);
        timeline.invisible_max.Set(invisible_max_ms / 10);
        timeline.mode.Set(VL_TimeLineControl::kRandomCycle);
    }
}

void VL_LightningGN::WriteRecord(VL_IOF_Virtual& ar) const {
    // The record is written at kVersion and carries no legacy timings.
    WriteRecordHeader(ar, kClassName, kVersion);
    core_width.WriteValue(ar, "core width");
    detail.WriteValue(ar, "detail");
    roughness.WriteValue(ar, "roughness");
    seed.WriteValue(ar, "seed");
    branch_length.WriteValue(ar, "branch length");
    branch_angle.WriteValue(ar, "branch angle");
    taper.WriteValue(ar, "taper");
    branches.WriteValue(ar, "branches");
    sub_branches.WriteValue(ar, "sub-branches");
    twigs.WriteValue(ar, "twigs");
    flicker.WriteValue(ar, "flicker");
    halo_width.WriteValue(ar, "halo width");
    free_random.WriteValue(ar, "free random");
    VL_StringGenerator::WriteRecord(ar);
}

}  // namespace vellumo
