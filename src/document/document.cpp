/*
 * Reads and writes a whole scene document as three consecutive parts: the header string, the
 * slide-show record and the resource-manager record. ReadDocument registers the document classes
 * before it reads anything. The buffer overload also requires every byte to be consumed.
 * WriteDocument writes the same three parts in the same order and writes a default-built record in
 * place of any part that is absent.
 */
#include "document/document.h"

#include <string>
#include <utility>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/damaged_document.h"
#include "archive/item.h"
#include "archive/resource_buffer.h"
#include "document/register_classes.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_show.h"
#include "text/text_font.h"

namespace vellumo {

SceneDocument::SceneDocument()
    : header(u"VMK v 4.0.0"),
      slide_show(std::make_unique<VL_SlideShow_Light>()),
      resources(std::make_unique<VL_DocResManager>()) {
    // The manager is given a text font factory before any record is read into it.
    resources->SetFontFactory(TextFontFactory());
}

SceneDocument::SceneDocument(SceneDocument&&) noexcept = default;
SceneDocument& SceneDocument::operator=(SceneDocument&&) noexcept = default;
SceneDocument::~SceneDocument() = default;

SceneDocument ReadDocument(VL_IOF_Virtual& ar) {
    // Registration comes first so the records that follow can name any class; later calls do
    // nothing more.
    RegisterDocumentClasses();
    SceneDocument document;
    // The header's text is not compared with anything; neither are the two class names.
    document.header.clear();
    ar.Read(document.header, "header");
    // The slide show comes before the manager, the same order WriteDocument uses.
    ReadKnownRecord(ar, *document.slide_show);
    ReadKnownRecord(ar, *document.resources);
    return document;
}

SceneDocument ReadDocument(std::span<const std::uint8_t> bytes,
                           std::shared_ptr<const ByteStore> store) {
    ResourceBuffer buffer(bytes, std::move(store));
    VL_IOF_R<ResourceBuffer> ar(buffer);
    SceneDocument document = ReadDocument(ar);
    // Leftover bytes are damage. For example, if the records end at offset 96 of a 100-byte
    // buffer, the throw reports offset 96 and "4 bytes follow".
    if (!buffer.AtEnd()) {
        throw DamagedDocument(
            "end of document", buffer.Offset(),
            std::to_string(buffer.Remaining()) + " bytes follow the resource manager's record");
    }
    return document;
}

void WriteDocument(VL_IOF_Virtual& ar, const SceneDocument& document) {
    ar.Write(document.header, "header");
    // A document without a root or a manager writes empty ones, so the bytes stay readable.
    if (document.slide_show) {
        document.slide_show->WriteRecord(ar);
    } else {
        VL_SlideShow_Light().WriteRecord(ar);
    }
    if (document.resources) {
        document.resources->WriteRecord(ar);
    } else {
        VL_DocResManager().WriteRecord(ar);
    }
}

std::vector<std::uint8_t> WriteDocument(const SceneDocument& document) {
    VL_IOF_W ar;
    WriteDocument(ar, document);
    // The writer gives up the bytes it collected as the result.
    return ar.TakeBytes();
}

}  // namespace vellumo
