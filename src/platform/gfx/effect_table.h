#pragma once

// The effects we stand in for: for each, the names its compiled bytes carry, the module id
// that names it, its techniques (one program per pass) and its parameters. Families add
// their effects to the table in effect_table.cpp.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gfx/renderer.h"

namespace vellumo::gfx {

struct EffectTechniqueDef {
    std::string_view name;
    std::span<const EffectPassDef> passes;
};

struct EffectDef {
    std::string_view name;
    // Module name and resource id under which documents name the effect.
    std::string_view module;
    uint32_t resource_id;
    // Strings found in the effect's compiled bytes that single it out; all must be present.
    std::span<const std::string_view> signature;
    std::span<const EffectTechniqueDef> techniques;
    std::span<const EffectParamDef> params;
};

std::span<const EffectDef> EffectTable();

// The program that stands in for the effects documents carry for the items of one class,
// whose technique names (such as "Main") alone would not single it out. Null when the class
// has none.
const EffectDef* EffectOfClass(std::string_view item_class);

}  // namespace vellumo::gfx
