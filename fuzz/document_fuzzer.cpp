// libFuzzer target over the whole document reader, as vellumo-doc uses it: a raw document or
// a Windows module holding one, read through the tracing archive, then written back and read
// again. Damage must end in DamagedDocument or DamagedModule; anything else (a crash, another
// exception, a leak, a hang, a huge allocation) is a fault. A document that reads must also
// write bytes that, once rewritten, read back and write identically.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "archive/archive_reader.h"
#include "archive/damaged_document.h"
#include "archive/trace_archive.h"
#include "document/document.h"
#include "platform/modules/pe_resources.h"

namespace {

void ReadAndRewrite(std::span<const std::uint8_t> bytes) {
    vellumo::ResourceBuffer buffer(bytes);
    vellumo::VL_IOF_R<vellumo::ResourceBuffer> reader(buffer);
    vellumo::TraceArchive tracer(reader);
    const vellumo::SceneDocument document = vellumo::ReadDocument(tracer);
    if (!buffer.AtEnd())
        return;  // trailing bytes: damage, reported by the span reader
    (void)tracer.Root().ToJson(0);

    // Our writer's output must read back and write identically. The first rewrite may still
    // differ from the next: a stored string that begins with a zero unit reads as empty, and
    // an empty string written back then reads as "keep the default", as the format defines.
    // From the second generation on, nothing may change.
    const auto first = vellumo::WriteDocument(document);
    const auto second = vellumo::WriteDocument(vellumo::ReadDocument(first));
    const auto third = vellumo::WriteDocument(vellumo::ReadDocument(second));
    if (second != third)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    try {
        if (vellumo::LooksLikeModule(bytes)) {
            const vellumo::PeResources module(bytes);
            const auto resource = module.Find(vellumo::kResourceTypeVlx, 107);
            if (!resource)
                return 0;
            bytes = *resource;
        }
        ReadAndRewrite(bytes);
    } catch (const vellumo::DamagedDocument&) {
    } catch (const vellumo::DamagedModule&) {
    }
    return 0;
}
