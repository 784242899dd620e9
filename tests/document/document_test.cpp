/*
 * Checks that whole scene documents read and write correctly, using byte fixtures built by hand: a
 * header string, the root slide-show record, then the resource manager record that must end the
 * file. Fixtures are built with FixtureBytes in the exact order the reader consumes them, so one
 * misplaced word shifts every field after it. Round-trip tests compare WriteDocument output with
 * the input bytes. Damage tests note the offset just before the bad part and expect
 * DamagedDocument to report that offset. The reader accepts any header text and top-level class
 * names, but the writer emits the standard class names.
 */
#include <gtest/gtest.h>

#include "archive/damaged_document.h"
#include "brushes/brush_fixtures.h"
#include "document/document.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_show.h"
#include "support/scene_fixtures.h"

namespace vellumo {
namespace {

using namespace vellumo::testing;

// The header "VMK v 4.0.0": 11 code units after the FF FE FF marker, 26 bytes in all.
const std::vector<std::uint8_t> kHeaderBytes = {
    0xFF, 0xFE, 0xFF, 0x0B, 0x56, 0x00, 0x4D, 0x00, 0x4B, 0x00, 0x20, 0x00, 0x76,
    0x00, 0x20, 0x00, 0x34, 0x00, 0x2E, 0x00, 0x30, 0x00, 0x2E, 0x00, 0x30, 0x00};

// A tiny whole document: one slide whose image layer is a plain VL_2D_Light with no items,
// one audio file, and a manager with an image, a frame time list, a stored effect and a GUID
// image. With `repeat` the image file table holds a second entry under the first key.
FixtureBytes TinyDocument(bool repeat, std::u16string_view header = u"VMK v 4.0.0",
                          std::u16string_view root = u"VL_SlideShow_Light",
                          std::u16string_view manager = u"VL_DocResManager") {
    FixtureBytes b;
    b.Str(header);
    // Root record at version 1, followed by the slide count of one.
    b.Record(root, 1).U32(1);
    SlideHead(b, {1, 1, 10, 0, u"Slide 0", 10});
    LayerRecord(b, {.image_name = u"C:\\photos\\bay.jpg", .image_value = 1262304000, .camera = {}});
    // The slide's visual item count (zero), then one more zero word before the slide show's audio
    // count on the next line.
    b.U32(0).U32(0);
    b.U32(1);
    AudioFileRecord(b, u"Waves", {0x49, 0x44, 0x33}, u"C:\\music\\waves.mp3");

    // The manager's body is four tables in a fixed order: image files, frame times, stored files
    // and GUID images.
    b.Record(manager, 3);
    // Each image table entry is a link key followed by a count of the files under it, one here.
    b.U32(repeat ? 2 : 1).Link(u"C:\\photos\\bay.jpg", 1262304000).U32(1);
    ResourceFile(b, 0, u"", {0xFF, 0xD8, 0xFF, 0xE0}, u"C:\\photos\\bay.jpg");
    if (repeat) {
        // A second entry under the same path and number; only the first survives reading, which is
        // why the write-back below matches the non-repeating fixture.
        b.Link(u"C:\\photos\\bay.jpg", 1262304000).U32(1);
        ResourceFile(b, 0, u"", {0x00}, u"a later copy, dropped");
    }
    // Frame time table: one key holding two floats.
    b.U32(1).Link(kCommonRes, 70).U32(2).F32(0.5f).F32(0.25f);
    // Stored file table: the key number 105 matches the resource id of the file written next.
    b.U32(1).Link(kCommonRes, 105).U32(1);
    ResourceFile(b, 105, kCommonRes, {0x01, 0x09, 0xFF, 0xFE}, u"");
    // GUID image table: one entry made of a GUID string, an empty string, a flag, and a three-byte
    // block with an empty name.
    b.U32(1).Str(u"{F616CD65-B669-4EC4-8636-267E9D1AF3F0}").Str(u"").Bool(true);
    b.U32(3).Bytes({0x89, 0x50, 0x4E}).Str(u"");
    return b;
}

TEST(DocumentTest, HeaderIsVmk400InTwentySixBytesAndTheRootFollows) {
    const auto bytes = WriteDocument(SceneDocument());
    ASSERT_GT(bytes.size(), 40u);
    // The first 26 bytes must be exactly the fixed header, with nothing written before it.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 26), kHeaderBytes);
    const std::vector<std::uint8_t> root_start = {0xFF, 0xFE, 0xFF, 0x12, 0x56,
                                                  0x00, 0x4C, 0x00, 0x5F, 0x00};
    // Bytes 26 to 36 are the start of the root record's class name string.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 26, bytes.begin() + 36), root_start);
    // "VL_SlideShow_Light" is 18 code units: its version follows at 26 + 4 + 36.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 66, bytes.begin() + 70),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST(DocumentTest, TinyDocumentReadsAndWritesBackDroppingTheRepeatedKey) {
    const auto input = TinyDocument(true);
    const auto document = ReadDocument(input.Data());
    EXPECT_EQ(document.header, u"VMK v 4.0.0");
    ASSERT_EQ(document.slide_show->slides.size(), 1u);
    const auto& slide = *document.slide_show->slides[0];
    EXPECT_EQ(slide.name.Value(), u"Slide 0");
    EXPECT_EQ(slide.image_layer->image.Value(), 1262304000);
    EXPECT_TRUE(slide.visual_items.empty());
    ASSERT_EQ(document.slide_show->audio_files.size(), 1u);
    EXPECT_EQ(document.slide_show->audio_files[0]->name, u"Waves");
    const auto& images = document.resources->ImageFiles();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.begin()->second[0].data.size(), 4u);
    EXPECT_EQ(document.resources->GuidImages().size(), 1u);

    // Writing back gives the same bytes as the fixture without the repeated key, which shows the
    // dropped entry leaves no trace.
    EXPECT_EQ(WriteDocument(document), TinyDocument(false).Data());
}

TEST(DocumentTest, HeaderAndTopLevelClassNamesAreNotCompared) {
    const auto renamed = TinyDocument(false, u"anything at all", u"Root", u"Manager");
    const auto document = ReadDocument(renamed.Data());
    EXPECT_EQ(document.header, u"anything at all");
    // The header text survives a round trip, but the root and manager class names are written in
    // their standard spellings.
    EXPECT_EQ(WriteDocument(document), TinyDocument(false, u"anything at all").Data());
}

TEST(DocumentTest, TrailingBytesAreDamageAtTheEndOfTheManager) {
    auto bytes = TinyDocument(false);
    // Size of the valid document; the extra byte written next must be reported at exactly this
    // offset.
    const std::size_t end = bytes.Size();
    bytes.U8(0);
    try {
        ReadDocument(bytes.Data());
        ADD_FAILURE() << "read a document with a trailing byte";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(damage.Offset(), end);
    }
}

TEST(DocumentTest, TruncationAtEveryLengthIsDamage) {
    const auto bytes = TinyDocument(true);
    // Every proper prefix, including length zero, must fail. Using the repeating fixture also
    // tests cuts inside the entry that is later dropped.
    for (std::size_t length = 0; length < bytes.Size(); ++length) {
        EXPECT_THROW(ReadDocument(std::span(bytes.Data()).first(length)), DamagedDocument)
            << "length " << length;
    }
}

TEST(DocumentTest, SlideListNamingAnUnknownOrWrongFamilyClassIsDamage) {
    // Covers an unknown name, a light class and the manager class; each must be rejected where the
    // slide record begins.
    for (std::u16string_view wrong : {u"VL_NoSuchSlide", u"VL_2D_Light", u"VL_DocResManager"}) {
        FixtureBytes bytes;
        bytes.Str(u"VMK v 4.0.0").Record(u"VL_SlideShow_Light", 1).U32(1);
        // Offset of the slide record's class name, where the damage must be reported.
        const std::size_t offset = bytes.Size();
        bytes.Record(wrong, 3);
        LayerRecord(bytes);
        // Zero items, the closing zero word and zero audio files, so that only the wrong class
        // name makes the read fail.
        bytes.U32(0).U32(0).U32(0);
        bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(0);
        try {
            ReadDocument(bytes.Data());
            ADD_FAILURE() << "read a slide list naming a non-slide";
        } catch (const DamagedDocument& damage) {
            EXPECT_EQ(damage.Offset(), offset);
        }
    }
}

TEST(DocumentTest, ItemListNamingALightIsDamage) {
    FixtureBytes bytes;
    bytes.Str(u"VMK v 4.0.0").Record(u"VL_SlideShow_Light", 1).U32(1);
    SlideHead(bytes);
    LayerRecord(bytes);
    bytes.U32(1);
    // Offset of the layer record placed where an item belongs.
    const std::size_t offset = bytes.Size();
    LayerRecord(bytes);
    bytes.U32(0).U32(0);
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(0);
    try {
        ReadDocument(bytes.Data());
        ADD_FAILURE() << "read an item list holding an image layer";
    } catch (const DamagedDocument& damage) {
        EXPECT_EQ(damage.Offset(), offset);
    }
}

TEST(DocumentTest, HugeSlideAndAudioCountsFailAtTheEndOfTheBytes) {
    for (bool audio : {false, true}) {
        FixtureBytes bytes;
        bytes.Str(u"VMK v 4.0.0").Record(u"VL_SlideShow_Light", 1);
        // With audio, a slide count of zero comes first, so the huge value lands on the audio
        // count instead.
        if (audio)
            bytes.U32(0);
        // A count of 0xFFFFFFFF with no bytes after it must end in DamagedDocument, not in a read
        // past the end.
        bytes.U32(0xFFFFFFFF);
        EXPECT_THROW(ReadDocument(bytes.Data()), DamagedDocument);
    }
}

// The first item of the embedded document's only slide: a stream brush whose
// record runs through every base record; the next item's class name follows at once.
FixtureBytes& StreamBrushChain(FixtureBytes& b) {
    // The outer record is version 1 with its own fields, then a nested record at version 1, then
    // the shared effect base records.
    b.Record(u"VL_WaterfallFX", 1)
        .U32(30)
        .U32(3)
        .U32(4)
        .U32(0)
        .U32(200)
        .Link(kCommonRes, 62)
        .U32(0x00FFFFFF)
        .I32(0)
        .Record(u"VL_DirectionBased", 1)
        .U32(50)
        .U32(98);
    return AppendFxBase(b);
}

TEST(DocumentTest, SlideWithTheFirstBrushChainOfTheEmbeddedDocumentRoundTrips) {
    FixtureBytes bytes;
    bytes.Str(u"VMK v 4.0.0").Record(u"VL_SlideShow_Light", 1).U32(1);
    SlideHead(bytes);
    LayerRecord(bytes);
    // Two copies of the same chain check that the reader stops exactly at the first chain's end,
    // so the second class name is read next.
    bytes.U32(2);
    StreamBrushChain(bytes);
    StreamBrushChain(bytes);
    bytes.U32(0).U32(0);
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(0);

    const auto document = ReadDocument(bytes.Data());
    const auto& items = document.slide_show->slides.at(0)->visual_items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->name, u"Stream brush");
    EXPECT_EQ(items[0]->timeline.fade_in.Value(), 50u);
    // The write-back must match byte for byte, nested base records included.
    EXPECT_EQ(WriteDocument(document), bytes.Data());
}

TEST(DocumentTest, EmptyDocumentRoundTrips) {
    FixtureBytes bytes;
    // The empty document is slide count zero and audio count zero, followed by a version-3 manager
    // with four empty tables.
    bytes.Str(u"VMK v 4.0.0").Record(u"VL_SlideShow_Light", 1).U32(0).U32(0);
    bytes.Record(u"VL_DocResManager", 3).U32(0).U32(0).U32(0).U32(0);
    // A default SceneDocument must write exactly these bytes, and reading and rewriting them must
    // give them back.
    EXPECT_EQ(WriteDocument(SceneDocument()), bytes.Data());
    EXPECT_EQ(WriteDocument(ReadDocument(bytes.Data())), bytes.Data());
}

}  // namespace
}  // namespace vellumo
