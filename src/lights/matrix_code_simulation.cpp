/*
 * Keeps a grid of cell words, each holding a glyph, a small signed state, a spinner bit and a
 * changed bit. Alongside it is one record per column of where its drop writes, how many glyphs it
 * has left and how long it pauses. Step advances every column once, then adds random pauses,
 * sparkles and new drops, and now and then reshuffles spinners; UpdateChanged ages one cell. Rand
 * drives every choice.
 */
#include "lights/matrix_code_simulation.h"

#include <algorithm>

#include "params/random.h"

namespace vellumo {

// Zero sizes become 1 so that every modulo by columns_ or rows_ has a nonzero divisor. Glyph slots
// are clamped to 1..kGlyphMask for the modulo in Step.
MatrixCodeSimulation::MatrixCodeSimulation(std::uint32_t columns, std::uint32_t rows,
                                           const Settings& settings)
    : columns_(std::max(columns, 1u)),
      rows_(std::max(rows, 1u)),
      settings_(settings),
      chance_(DensityChance(settings.density)),
      cells_(static_cast<std::size_t>(columns_) * rows_, 0u),
      column_states_(columns_) {
    settings_.glyph_slots = std::clamp(settings_.glyph_slots, 1u, kGlyphMask);
    PlaceSpinners();
}

// Returns the chance of the first band whose bound exceeds density, or 1 from 90 up. A drop starts
// with odds of one in the result, so density 20 gives 25, one in 25 per idle column per step.
std::int32_t MatrixCodeSimulation::DensityChance(std::int32_t density) {
    struct Band {
        std::int32_t below;
        std::int32_t chance;
    };
    // Up to and including 64 gives 5: the band closes one later than its neighbours.
    constexpr Band kBands[] = {{10, 85}, {15, 60}, {20, 45}, {25, 25}, {30, 20}, {35, 15},
                               {45, 10}, {50, 8},  {55, 7},  {65, 5},  {80, 3},  {90, 2}};
    for (const Band& band : kBands) {
        if (density < band.below)
            return band.chance;
    }
    return 1;
}

void MatrixCodeSimulation::PlaceSpinners() {
    for (std::uint32_t& cell : cells_)
        cell &= ~kSpinner;
    // Places spinner_count minus one spinners, none for 0 or 1; repeated draws of one cell leave
    // fewer distinct spinners.
    for (std::uint32_t k = settings_.spinner_count; k > 1; --k) {
        const std::uint32_t c = static_cast<std::uint32_t>(Rand()) % columns_;
        const std::uint32_t r = static_cast<std::uint32_t>(Rand()) % rows_;
        Cell(c, r) |= kSpinner;
    }
}

void MatrixCodeSimulation::Put(std::uint32_t column, std::int32_t row, std::uint32_t glyph) {
    if (row >= static_cast<std::int32_t>(rows_))
        return;
    const bool scrolling = row < 0;
    if (scrolling) {
        // The column moves down by one row; a glyph with nothing above it starts to fade
        // instead of being overwritten.
        for (std::uint32_t r = rows_ - 1; r >= 1; --r) {
            std::uint32_t& cell = Cell(column, r);
            const std::uint32_t above = Cell(column, r - 1);
            if (GlyphOf(cell) != 0 && GlyphOf(above) == 0)
                cell = WithState(cell, -1);
            else
                cell = WithState(WithGlyph(cell, GlyphOf(above)), StateOf(above));
            cell |= kChanged;
        }
        row = 0;
    }
    std::uint32_t& target = Cell(column, static_cast<std::uint32_t>(row));
    target = WithGlyph(target, glyph) | kChanged;
    if (glyph != 0)
        target = WithState(target, scrolling ? 0 : 1 + (Rand() & 1));
}

void MatrixCodeSimulation::Step(bool full) {
    const std::uint32_t slots = settings_.glyph_slots;
    for (std::uint32_t i = 0; i < columns_; ++i) {
        Column& column = column_states_[i];
        if (column.pause > 0) {
            --column.pause;
            continue;
        }
        if (column.remaining <= 0) {
            Put(i, column.row, 0);
        } else {
            const std::uint32_t glyph = full ? 0 : static_cast<std::uint32_t>(Rand()) % slots + 1;
            Put(i, column.row, glyph);
            --column.remaining;
        }
        if (column.row >= 0)
            column.row = std::min(column.row + 1, static_cast<std::int32_t>(rows_));
    }
    for (Column& column : column_states_) {
        if (Rand() % 10 == 0) {
            const int a = Rand() % 5;
            column.pause = a + Rand() % 5;
        }
    }

    if (settings_.sparkle) {
        // A grid one column wide has no half to draw from: nothing sparkles.
        const std::int32_t span = static_cast<std::int32_t>(columns_ / 2) * 10;
        // Draws between -1 and columns/2 - 2 sparkles; with 121 columns the span is 600, giving at
        // most 58. Only shown glyphs with state 0 get a new state of 0 to 19.
        const std::int32_t n = span > 0 ? Rand() % span / 10 - 1 : -1;
        for (std::int32_t k = 0; k < n; ++k) {
            const std::uint32_t c = static_cast<std::uint32_t>(Rand()) % columns_;
            const std::uint32_t r = static_cast<std::uint32_t>(Rand()) % rows_;
            std::uint32_t& cell = Cell(c, r);
            if (GlyphOf(cell) != 0 && StateOf(cell) == 0)
                cell = WithState(cell, Rand() % 20) | kChanged;
        }
    }

    const std::int32_t rows = static_cast<std::int32_t>(rows_);
    for (Column& column : column_states_) {
        if (column.remaining > 0 || Rand() % chance_ != 0)
            continue;
        // An idle column starts a drop with length 3 to rows + 2 and a pause of 0 to 8.
        column.remaining = Rand() % rows + 3;
        const int a = Rand() % 5;
        column.pause = a + Rand() % 5;
        if (Rand() % 4 != 0)
            column.remaining = 0;  // three drops in four only clear the column
        const std::int32_t mode = settings_.column_start_mode;
        // Mode 1 always starts in the upper half and mode 0 scrolls from the top with row -1;
        // other modes pick by coin flip.
        const bool random_row = mode == 1 || (mode != 0 && (Rand() & 1) != 0);
        // A grid one row high has no upper half: its drops start at the top row.
        column.row = random_row ? (rows / 2 > 0 ? Rand() % (rows / 2) : 0) : -1;
    }

    if (Rand() % 500 == 0)
        PlaceSpinners();
}

// Clears the changed bit, then moves the state one step toward 0 and marks the cell changed again.
// A state of -1 reaching 0 also blanks the glyph, ending a fade. Spinners showing a glyph get a
// random one on each call.
void MatrixCodeSimulation::UpdateChanged(std::uint32_t& cell) {
    cell &= ~kChanged;
    const std::int8_t state = StateOf(cell);
    if (state > 0) {
        cell = WithState(cell, state - 1) | kChanged;
    } else if (state < 0) {
        cell = WithState(cell, state + 1) | kChanged;
        if (state == -1)
            cell = WithGlyph(cell, 0);
    }
    if ((cell & kSpinner) != 0 && GlyphOf(cell) != 0)
        cell =
            WithGlyph(cell, static_cast<std::uint32_t>(Rand()) % settings_.glyph_slots) | kChanged;
}

}  // namespace vellumo
