#pragma once

#include <string_view>

namespace vellumo {

// Registers the image layer and its six light variants in the VL_2D_Light class registry.
void RegisterLightClasses();

// Whether a slide with a layer of this class plays the layer's own effect, not just its
// picture. A variant answers true once its effect is built.
bool LayerClassPlays(std::u16string_view class_name);

}  // namespace vellumo
