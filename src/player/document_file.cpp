#include "player/document_file.h"

#include "archive/damaged_document.h"
#include "assets/demo/embedded_demo.h"
#include "platform/modules/carried_scene.h"
#include "platform/modules/file_kind.h"
#include "platform/modules/mapped_file.h"
#include "platform/modules/pe_resources.h"

namespace vellumo {

namespace {

constexpr std::uint32_t kDocumentResourceId = 107;

// The program's own read-only data, which nothing rewrites while it runs.
class ProgramData final : public ByteStore {
public:
    void ReleasePages(std::span<const std::uint8_t> bytes) const override {
        ReleaseFilePages(bytes);
    }
};

}  // namespace

DocumentFile::~DocumentFile() = default;

std::shared_ptr<const DocumentFile> DocumentFile::Open(const DocumentSource& source) {
    std::shared_ptr<DocumentFile> document(new DocumentFile());
    if (source.IsBuiltInDemo()) {
        document->name_ = "the built-in demo scene";
        document->bytes_ = EmbeddedDemoScene();
        document->store_ = std::make_shared<ProgramData>();
        return document;
    }
    document->name_ = PathForLine(source.path);
    try {
        document->file_ = std::make_unique<MappedFile>(source.path);
        const auto file = document->file_->Bytes();
        document->bytes_ = file;
        if (const auto carried = FindCarriedScene(file)) {
            // A single-file screensaver: the player's program with the document after it.
            document->bytes_ = carried->document;
            document->start_ = carried->offset;
            if (!StartsLikeDocument(carried->document))
                throw DocumentLoadError(NotASceneDocument(
                    document->name_ + " (the scene it carries)", DescribeFile(carried->document)));
        } else if (LooksLikeModule(file)) {
            document->is_module_ = true;
            const PeResources module(file);
            const auto resource = module.Find(kResourceTypeVlx, kDocumentResourceId);
            if (!resource || resource->empty())
                throw DocumentLoadError(NotASceneDocument(document->name_, kModuleWithoutScene));
            document->bytes_ = *resource;
            document->start_ = static_cast<std::uint64_t>(resource->data() - file.data());
        } else if (!StartsLikeDocument(file)) {
            // A picture, a program or a text given by mistake is said so, not read as damage.
            throw DocumentLoadError(NotASceneDocument(document->name_, DescribeFile(file)));
        }
    } catch (const FileError& e) {
        throw DocumentLoadError(e.what());
    } catch (const DamagedModule& e) {
        throw DocumentLoadError(document->name_ + ": " + e.what());
    } catch (const DamagedCarriedScene& e) {
        throw DocumentLoadError(document->name_ + ": " + e.what());
    }
    return document;
}

SceneDocument DocumentFile::Read() const {
    try {
        SceneDocument document = ReadDocument(bytes_, store_);
        // What the scene keeps was copied out or is read again when needed: the pages read
        // need not stay resident (another unit's read brings them back).
        ReleaseFilePages(bytes_);
        return document;
    } catch (const DamagedDocument& e) {
        std::string line = name_ + ": " + e.what();
        if (start_ != 0) {
            line += " (the document starts at byte " + std::to_string(start_) +
                    (is_module_ ? " of the module)" : " of the file)");
        }
        throw DocumentLoadError(line);
    }
    // A failed allocation goes on as it is: the frame loop says "Not enough memory.", which
    // is no fault of the document (nothing is allocated for a length the bytes cannot hold).
}

}  // namespace vellumo
