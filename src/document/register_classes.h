#pragma once

namespace vellumo {

// Fills the three class registries (image layers, slides, items) with every class a
// document may name. Idempotent; ReadDocument calls it.
void RegisterDocumentClasses();

}  // namespace vellumo
