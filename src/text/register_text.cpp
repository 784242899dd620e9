/*
 * A single registration, keyed by the same kClassName that WriteRecord puts in each text item's
 * record header.
 */
#include "text/register_text.h"

#include "archive/class_registry.h"
#include "text/static_text_constructor.h"

namespace vellumo {

void RegisterTextClasses() {
    Registry<VL_ABObj_Constructor>().Register<VL_StaticTextConstructor>(
        VL_StaticTextConstructor::kClassName);
}

}  // namespace vellumo
