#pragma once

#include <string>
#include <string_view>
#include <vector>

// What of a document this player does not play: item classes and image layers whose run
// time is not built yet, effects none of our programs stands in for, module resources found
// nowhere. Each is said once per run on stderr, naming the document, and kept so that
// `vellumo-doc check` can list them.
namespace vellumo {

enum class NotPlayedKind {
    ItemClass,       // items of the class get an inert render object
    LayerClass,      // the slide shows its picture, without the layer's own effect
    Effect,          // an effect none of our programs stands in for, or found nowhere
    ModuleResource,  // a module link found in no module, in the document or in our pack
};

struct NotPlayed {
    NotPlayedKind kind;
    std::string name;  // the class name, or the link as "module.dll #id"

    friend bool operator==(const NotPlayed&, const NotPlayed&) = default;
};

// How the lines name the document: the file as given, "demo" for the built-in scene;
// empty (the lines then name none) until a document is loaded.
void SetDocumentLabel(std::string label);
std::string DocumentLabel();

// The first report of a kind and name in this run writes one line, e.g.
// "vellumo: scene.vlx: 'VL_FishConstructor' items are not played yet".
void ReportNotPlayed(NotPlayedKind kind, std::string_view name);

// The line's text, without the "vellumo: " prefix and the document's label.
std::string NotPlayedText(const NotPlayed& what);

// Everything reported so far, in the order first reported; Forget starts afresh (a new
// document, each input of a fuzzer).
std::vector<NotPlayed> NotPlayedSoFar();
void ForgetNotPlayed();

}  // namespace vellumo
