#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vellumo {

// The falling-glyph cellular automaton of the matrix-code light: a grid of cells, each
// holding a glyph slot and a glow or fade state, fed column by column. Every random number
// comes from the process-wide generator, in a fixed order, so a seeded run repeats exactly.
class MatrixCodeSimulation {
public:
    struct Settings {
        std::int32_t density = 20;         // 1..100: how often an idle column starts
        std::uint32_t spinner_count = 10;  // one more than the number of spinner cells
        bool sparkle = false;
        std::int32_t column_start_mode = 0;  // 0 scroll from the top, 1 random row, 2 either
        std::uint32_t glyph_slots = 1;       // G, 1..255
    };

    // Cell bits: glyph (0 empty, else slot 1..G), a signed state byte (> 0 glowing,
    // counting down; < 0 fading, counting up; 0 steady), changed, spinner.
    static constexpr std::uint32_t kGlyphMask = 0xFFu;
    static constexpr std::uint32_t kChanged = 1u << 16;
    static constexpr std::uint32_t kSpinner = 1u << 17;

    // How a glyph is drawn: 2 glowing or a spinner, 1 steady, 0 fading.
    enum GlyphClass : std::uint8_t { kFading = 0, kSteady = 1, kGlowing = 2 };

    struct Column {
        std::int32_t remaining = 0;  // glyphs still to drop
        std::int32_t pause = 0;      // frames to wait
        std::int32_t row = 0;        // where the next glyph goes; -1: the column scrolls
    };

    MatrixCodeSimulation() = default;
    // All cells empty, all columns idle at row 0, then the spinners placed.
    MatrixCodeSimulation(std::uint32_t columns, std::uint32_t rows, const Settings& settings);

    // The chance 1/D per frame that an idle column starts, from the density.
    static std::int32_t DensityChance(std::int32_t density);

    // One frame: the columns advance, cells sparkle, idle columns start and, now and then,
    // the spinners move. `full`: the last scan emitted a glyph in every cell.
    void Step(bool full);

    // Visits the cells row by row, left to right: calls emit(column, row, glyph, class) for
    // each that holds a glyph, then moves every changed cell on by one frame (glow and fade
    // count towards 0, a faded glyph goes, a spinner takes a new glyph). Returns how many
    // glyphs were emitted.
    template <typename Emit>
    std::uint32_t Scan(Emit&& emit);

    void PlaceSpinners();

    std::uint32_t Columns() const { return columns_; }
    std::uint32_t Rows() const { return rows_; }
    std::span<const std::uint32_t> Cells() const { return cells_; }
    std::span<const Column> ColumnStates() const { return column_states_; }
    std::uint32_t& Cell(std::uint32_t column, std::uint32_t row) {
        return cells_[static_cast<std::size_t>(row) * columns_ + column];
    }

    static std::uint32_t GlyphOf(std::uint32_t cell) { return cell & kGlyphMask; }
    static std::int8_t StateOf(std::uint32_t cell) {
        return static_cast<std::int8_t>((cell >> 8) & 0xFFu);
    }
    static std::uint32_t WithState(std::uint32_t cell, std::int32_t state) {
        return (cell & ~0xFF00u) | (static_cast<std::uint32_t>(state) & 0xFFu) << 8;
    }
    static std::uint32_t WithGlyph(std::uint32_t cell, std::uint32_t glyph) {
        return (cell & ~kGlyphMask) | (glyph & kGlyphMask);
    }

private:
    void Put(std::uint32_t column, std::int32_t row, std::uint32_t glyph);
    void UpdateChanged(std::uint32_t& cell);

    std::uint32_t columns_ = 0;
    std::uint32_t rows_ = 0;
    Settings settings_;
    std::int32_t chance_ = 45;
    std::vector<std::uint32_t> cells_;
    std::vector<Column> column_states_;
};

template <typename Emit>
std::uint32_t MatrixCodeSimulation::Scan(Emit&& emit) {
    std::uint32_t emitted = 0;
    std::size_t index = 0;
    for (std::uint32_t r = 0; r < rows_; ++r) {
        for (std::uint32_t c = 0; c < columns_; ++c, ++index) {
            std::uint32_t& cell = cells_[index];
            if (const std::uint32_t glyph = GlyphOf(cell); glyph != 0) {
                const std::int8_t state = StateOf(cell);
                const GlyphClass kind = state > 0 || (cell & kSpinner) != 0 ? kGlowing
                                        : state == 0                        ? kSteady
                                                                            : kFading;
                emit(c, r, glyph, kind);
                ++emitted;
            }
            if ((cell & kChanged) != 0)
                UpdateChanged(cell);
        }
    }
    return emitted;
}

}  // namespace vellumo
