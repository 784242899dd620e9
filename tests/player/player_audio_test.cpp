// The player's sound end to end: documents with sound items and background files, loaded by
// the scene driver on the recording back end, mixed by hand (or by SDL's disk driver) so the
// samples are exact and nothing depends on timing.

#include "player/player_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio_fixtures.h"
#include "document/document.h"
#include "platform/audio/music.h"
#include "platform/gfx/device.h"
#include "platform/gfx/recording.h"
#include "platform/settings/settings_store.h"
#include "player/scene_driver.h"
#include "resources/doc_res_manager.h"
#include "scene/slide_show.h"
#include "sound/sound_device.h"
#include "sound/sound_items.h"

namespace vellumo {
namespace {

using testing::ConstantPcm16;
using testing::EncodeSine;
using testing::MakeWav;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kChunk = 1024;
const VL_LinkKey kBell{u"C:\\sounds\\bell.wav", 7};

// A slide of `seconds` display time and no fades.
std::shared_ptr<VL_SlideContainer> Slide(std::uint32_t seconds) {
    auto slide = std::make_shared<VL_SlideContainer>();
    slide->fade_in.Set(0);
    slide->fade_out.Set(0);
    slide->display_time.Set(seconds);
    return slide;
}

// Puts a WAV sound item on `slide`, its file carried by the document.
void AddBell(SceneDocument& document, VL_SlideContainer& slide, std::vector<std::uint8_t> wav,
             std::uint32_t volume = 100, std::uint32_t pan = 50) {
    VL_ResourceFile file;
    file.name = kBell.name;
    file.data = std::move(wav);
    document.resources->AddStoredFiles(kBell, {std::move(file)});
    auto bell = std::make_unique<VL_WAV_Constructor>();
    bell->sound = VL_FileLink3(kBell);
    bell->volume.Set(volume);
    bell->pan.Set(pan);
    slide.sound_items.push_back(std::move(bell));
}

void AddMusic(SceneDocument& document, std::vector<std::uint8_t> bytes) {
    auto file = std::make_shared<VL_AudioFile>();
    file->name = u"track";
    file->file.name = u"C:\\music\\track.mp3";  // not on this machine: the bytes play
    file->file.data = std::move(bytes);
    document.slide_show->audio_files.push_back(std::move(file));
}

class PlayerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vellumo-player-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        driver_.reset();
        SetCurrentDocResManager(nullptr);
        gfx::SetCurrentDevice(nullptr);
        std::filesystem::remove_all(dir_);
    }

    // Loads the document into unit 0 with audio mixed by hand; the scene starts at time 0.
    void Load(const SceneDocument& document, PlayerSettings settings = {}) {
        const auto path = dir_ / "scene.vlx";
        const auto bytes = WriteDocument(document);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        driver_ = std::make_unique<SceneDriver>(DocumentSource::File(path), settings);
        auto audio = std::make_unique<PlayerAudio>(Mixer(kRate));
        audio_ = audio.get();
        driver_->SetAudio(std::move(audio));
        if (reader_)
            driver_->SetSoundSettingsReader(reader_);
        Frame(0);  // splash
        Frame(0);  // load
        ASSERT_FALSE(driver_->Error()) << driver_->ErrorMessage();
        Frame(0);
    }
    void Frame(float time) {
        driver_->SelectRenderUnit(0, *device_);
        driver_->RenderScene(time);
    }

    // What the sound card would play in the next chunks, with the decoder caught up before
    // each chunk and the finished events handed on after it, as the host does per frame.
    void Mix(std::size_t chunks) {
        for (std::size_t i = 0; i < chunks; ++i) {
            audio_->Music().WaitUntilBuffered();
            const auto out = testing::Render(audio_->GetMixer(), kChunk);
            for (std::size_t f = 0; f < kChunk; ++f) {
                left_.push_back(out[f * 2]);
                right_.push_back(out[f * 2 + 1]);
            }
            driver_->PollMediaEvents();
        }
    }
    std::int16_t LastLeft() const { return left_.back(); }

    // The levels of the runs of sound, in order; silences between them are dropped.
    std::vector<int> Runs() const {
        std::vector<int> runs;
        int previous = 0;
        for (const std::int16_t s : left_) {
            if (s != 0 && s != previous)
                runs.push_back(s);
            previous = s;
        }
        return runs;
    }

    std::filesystem::path dir_;
    std::shared_ptr<gfx::Recording> recording_ = std::make_shared<gfx::Recording>();
    std::unique_ptr<gfx::Device> device_ = gfx::CreateRecordingDevice(64, 36, recording_);
    std::unique_ptr<SceneDriver> driver_;
    PlayerAudio* audio_ = nullptr;
    SceneDriver::SoundSettingsReader reader_;  // set before Load to re-read the settings
    std::vector<std::int16_t> left_, right_;
};

TEST_F(PlayerAudioTest, ThePlaylistPlaysThreeFilesInTurnRestartsOneAndPlaysNone) {
    struct Case {
        int files;
        std::vector<int> first_runs;  // the files' levels, in the order they sound
        std::size_t cursor_after;
    } cases[] = {
        {3, {1000, 2000, 3000, 1000}, 1},  // back at the first, the cursor past it
        {1, {1000, 1000, 1000}, 1},        // sought back to its start, the cursor stays
        {0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.files << " files");
        left_.clear();
        SceneDocument document;
        document.slide_show->slides.push_back(Slide(10));
        for (int i = 0; i < c.files; ++i)
            AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(4800, 1, 1000 * (i + 1))));
        Load(document);
        Mix(18);  // 0.1 s files: five chunks each with the gap after them
        auto runs = Runs();
        if (runs.size() > c.first_runs.size())
            runs.resize(c.first_runs.size());
        EXPECT_EQ(runs, c.first_runs);
        EXPECT_EQ(driver_->Slot(0).playlist_cursor, c.cursor_after);
        EXPECT_EQ(audio_->Music().TakeEvent(), kNoMediaEvent);  // every event was handed on
    }
}

TEST_F(PlayerAudioTest, ASoundItemPlaysWhileItsSlideIsOnScreenOnly) {
    SceneDocument document;
    document.slide_show->slides.push_back(Slide(1));
    document.slide_show->slides.push_back(Slide(1));
    AddBell(document, *document.slide_show->slides[0],
            MakeWav({.rate = kRate}, ConstantPcm16(480, 1, 8000)));
    Load(document);
    Mix(3);
    EXPECT_EQ(LastLeft(), 8000) << "slide 0 is on: its sound loops";
    Frame(1.5f);  // slide 1 takes over: slide 0's sounds stop at once
    Mix(1);
    EXPECT_EQ(*std::max_element(left_.end() - kChunk, left_.end()), 0);
    Frame(2.0f);
    Mix(1);
    EXPECT_EQ(LastLeft(), 0);
    Frame(2.6f);  // slide 0 again
    Mix(1);
    EXPECT_EQ(LastLeft(), 8000);
}

TEST_F(PlayerAudioTest, VolumeAndMuteTakeEffectAtOnceWhilePlaying) {
    // Music at 4000 and a sound item at 8000, mixed: the music's level is (volume x 100 -
    // 10000) x 0.4 hundredths of a decibel, the items' master level volume x 50 - 5000.
    struct Case {
        std::uint32_t volume;
        bool mute;
        double music_gain, item_gain;
    } cases[] = {
        {100, false, 1.0, 1.0},
        {50, false, std::pow(10.0, -1.0), std::pow(10.0, -1.25)},
        {0, false, std::pow(10.0, -2.0), std::pow(10.0, -2.5)},
        {100, true, 0.0, 0.0},
        {75, false, std::pow(10.0, -0.5), std::pow(10.0, -0.625)},
    };
    SceneDocument document;
    document.slide_show->slides.push_back(Slide(60));
    AddBell(document, *document.slide_show->slides[0],
            MakeWav({.rate = kRate}, ConstantPcm16(480, 1, 8000)));
    AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(kRate * 5, 1, 4000)));
    Load(document);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " mute " << c.mute);
        driver_->SetSoundSettings(c.volume, c.mute);
        Mix(1);
        EXPECT_NEAR(LastLeft(), 4000 * c.music_gain + 8000 * c.item_gain, 3);
    }
}

TEST_F(PlayerAudioTest, TheSettingsOfTheRunApplyFromTheLoad) {
    SceneDocument document;
    document.slide_show->slides.push_back(Slide(60));
    AddBell(document, *document.slide_show->slides[0],
            MakeWav({.rate = kRate}, ConstantPcm16(480, 1, 8000)));
    AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(kRate, 1, 4000)));
    PlayerSettings settings;
    settings.sound_volume = 80;
    settings.mute_sound = 1;
    Load(document, ApplySoundOptions(settings, SoundOptionsForRun(true, std::nullopt, 100)));
    Mix(2);
    EXPECT_EQ(LastLeft(), 0) << "muted by the settings";
    EXPECT_EQ(audio_->GetMixer().MasterLevel(), -10000);
    driver_->SetSoundSettings(100, false);
    Mix(1);
    EXPECT_EQ(LastLeft(), 12000);
}

TEST_F(PlayerAudioTest, AVolumeOrMuteSavedWhilePlayingIsHeardAtTheNextFile) {
    struct Case {
        const char* label;
        SoundOptions run;
        std::uint32_t saved_volume;
        bool saved_mute;
        int first, second;  // the levels of the two files as they sound
    } cases[] = {
        {"volume 50 saved", {}, 50, false, 1000, 200},  // (50 x 100 - 10000) x 0.4: a tenth
        {"mute saved", {}, 100, true, 1000, 0},
        {"--volume 100 over a saved 50", {true, 100, false}, 50, false, 1000, 2000},
        {"--mute over a saved unmute", {true, std::nullopt, true}, 100, false, 0, 0},
    };
    const auto settings_file = dir_ / "settings.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        left_.clear();
        {
            SettingsStore store(settings_file);
            PlayerSettingsStore(store).SetSound(100, 50, 0);
        }
        reader_ = [&settings_file, run = c.run](const PlayerSettings& settings) {
            return RereadSoundSettings(settings_file, settings, run);
        };
        SceneDocument document;
        document.slide_show->slides.push_back(Slide(60));
        AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(4800, 1, 1000)));
        AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(4800, 1, 2000)));
        Load(document);
        Mix(2);
        EXPECT_NEAR(LastLeft(), c.first, 2);
        {
            SettingsStore store(settings_file);
            PlayerSettingsStore(store).SetSound(c.saved_volume, 50, c.saved_mute ? 1 : 0);
        }
        Mix(1);
        EXPECT_NEAR(LastLeft(), c.first, 2) << "the file that plays keeps its level";
        Mix(5);  // the first file ends at 4800 frames; the second starts
        EXPECT_EQ(driver_->Slot(0).playlist_cursor, 2u);
        EXPECT_NEAR(LastLeft(), c.second, 2);
    }
}

TEST_F(PlayerAudioTest, DeviceLossStopsTheMusicAndTheResetGoesOnWithTheNextFile) {
    SceneDocument document;
    document.slide_show->slides.push_back(Slide(60));
    for (int i = 0; i < 3; ++i)
        AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(kRate, 1, 1000 * (i + 1))));
    Load(document);
    Mix(2);
    EXPECT_EQ(LastLeft(), 1000);
    driver_->OnDeviceLost();
    Mix(2);
    EXPECT_EQ(LastLeft(), 0);
    driver_->OnDeviceReset();
    Mix(2);
    EXPECT_EQ(LastLeft(), 2000);
    EXPECT_EQ(driver_->Slot(0).playlist_cursor, 2u);
}

// Encoded in the test's set-up by FFmpeg's encoders, embedded, and played through the load
// step and the playlist: the sound lasts the second it was encoded with.
TEST_F(PlayerAudioTest, EmbeddedMp3AndOggDecodeToTheirLength) {
    struct Case {
        const char* container;
        const char* encoder;
        int rate;
        double tolerance;  // of the length, as a fraction (see the music player's tests)
    } cases[] = {
        {"mp3", "libmp3lame", 44100, 0.005},
        {"ogg", "libvorbis", 22050, 0.015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        const auto file = EncodeSine(c.container, c.encoder, c.rate, c.rate, 441.0, 0.5);
        if (file.empty()) {
            ADD_FAILURE() << "could not encode with " << c.encoder;
            continue;
        }
        left_.clear();
        SceneDocument document;
        document.slide_show->slides.push_back(Slide(60));
        AddMusic(document, file);
        AddMusic(document, MakeWav({.rate = kRate}, ConstantPcm16(kRate, 1, 0)));  // silence
        Load(document);
        Mix(60);  // the encoded second, then a silent one
        std::size_t end = 0;
        for (std::size_t i = 0; i < left_.size(); ++i) {
            if (std::abs(left_[i]) > 1000)
                end = i + 1;
        }
        EXPECT_NEAR(double(end), kRate, kRate * c.tolerance);
        EXPECT_EQ(driver_->Slot(0).playlist_cursor, 2u) << "the finished event came";
    }
}

TEST(SoundOptions, OffInADaemonsWindowUnlessAskedForAndOverriddenForOneRun) {
    struct Case {
        const char* label;
        bool by_default;
        std::optional<bool> flag;
        std::optional<std::uint32_t> volume;
        SoundOptions expected;
    } cases[] = {
        {"full screen", true, std::nullopt, std::nullopt, {true, std::nullopt, false}},
        {"daemon window", false, std::nullopt, std::nullopt, {false, std::nullopt, false}},
        {"daemon window --sound", false, true, std::nullopt, {true, std::nullopt, false}},
        {"full screen --mute", true, false, std::nullopt, {true, std::nullopt, true}},
        {"daemon window --mute", false, false, std::nullopt, {false, std::nullopt, true}},
        {"test window --volume 30", true, std::nullopt, 30, {true, 30, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoundOptionsForRun(c.by_default, c.flag, c.volume), c.expected) << c.label;

    PlayerSettings stored;
    stored.sound_volume = 80;
    stored.mute_sound = 0;
    const PlayerSettings run = ApplySoundOptions(stored, {true, 30, true});
    EXPECT_EQ(run.sound_volume, 30u);
    EXPECT_EQ(run.mute_sound, 1u);
    EXPECT_EQ(ApplySoundOptions(stored, {}), stored);
}

TEST(MusicSources, ARegularFileAtThePathPlaysOtherwiseTheEmbeddedBytes) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vellumo-music-source-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "folder");
    std::ofstream(dir / "song.wav") << "RIFF";
    struct Case {
        std::filesystem::path path;
        bool has_bytes;
        bool expect_file;
    } cases[] = {
        {dir / "song.wav", true, true},
        {dir / "missing.wav", true, false},
        {dir / "folder", true, false},  // not a regular file
        {"C:\\music\\a.mp3", true, false},
    };
    for (const Case& c : cases) {
        VL_AudioFile file;
        file.file.name = std::u16string(c.path.u16string());
        if (c.has_bytes)
            file.file.data = {1, 2, 3};
        const MusicSource source = MusicSourceOf(file);
        EXPECT_EQ(source.bytes == nullptr, c.expect_file) << c.path;
        if (c.expect_file)
            EXPECT_EQ(source.path, c.path);
        else
            EXPECT_EQ(*source.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    }
    std::filesystem::remove_all(dir);
}

// Through the process's audio output on SDL's disk driver: what a sound card would get.
TEST_F(PlayerAudioTest, TheOutputCarriesASoundItemPannedLeft) {
    const auto raw = dir_ / "disk.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    SceneDocument document;
    document.slide_show->slides.push_back(Slide(60));
    AddBell(document, *document.slide_show->slides[0],
            MakeWav({.rate = 22050}, ConstantPcm16(2205, 1, 16000)), 100, 0);
    const auto path = dir_ / "scene.vlx";
    const auto bytes = WriteDocument(document);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    {
        SceneDriver driver(DocumentSource::File(path), {});
        driver.SetAudio(PlayerAudio::Open());
        ASSERT_TRUE(driver.Audio()->HasOutput());
        EXPECT_EQ(CurrentSoundMixer(), &driver.Audio()->GetMixer());
        for (int i = 0; i < 3; ++i) {
            driver.SelectRenderUnit(0, *device_);
            driver.RenderScene(0);
        }
        // A quarter of a second more than the device had written when the sound started;
        // bounded, so a broken driver fails the test rather than hanging it.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code error;
        const auto wanted = std::filesystem::file_size(raw, error) + kRate;
        while (std::filesystem::file_size(raw, error) < wanted && !error &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    EXPECT_EQ(CurrentSoundMixer(), nullptr);

    std::ifstream in(raw, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(data.size() / 2);
    std::memcpy(samples.data(), data.data(), samples.size() * 2);
    // Full left: the left channel as recorded, the right at -5000 hundredths of a decibel.
    int loud_frames = 0;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (std::abs(samples[i] - 16000) <= 2) {
            ++loud_frames;
            EXPECT_NEAR(samples[i + 1], 16000 * std::pow(10.0, -2.5), 2);
        }
    }
    EXPECT_GT(loud_frames, 1000);
}

}  // namespace
}  // namespace vellumo
