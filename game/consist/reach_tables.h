// The per-engine reach and gap tables of the consist, keyed by roster index. Each table lists
// the engines that differ and ends in the default row (index kAnyEngine) every other engine uses.
//
// The values are tuned against the car and tender models: a tender's length as the coupling
// reach sees it, the small per-engine correction of that reach, and the gap the spacing leaves
// for the tender.
#pragma once

#include <array>
#include <cstddef>

namespace fp::consist {

// Marks the default row of a table.
inline constexpr int kAnyEngine = -1;

// One row of a per-engine value table.
struct EngineValueRow {
  int engine;   // roster index, or kAnyEngine for the default row
  float value;  // the engine's value
};

// Length of the tender as the coupling reach counts it.
inline constexpr std::array<EngineValueRow, 12> kTenderReach{{
    {2, 4.2f},
    {12, 5.1f},
    {17, 8.2f},
    {24, 9.4f},
    {25, 5.1f},
    {28, 9.2f},
    {31, 11.0f},
    {41, 8.2f},
    {42, 9.4f},
    {46, 1.1f},
    {53, 7.1f},
    {kAnyEngine, 8.8f},
}};

// Per-engine correction of the coupling reach (couplers that sit further in or out).
inline constexpr std::array<EngineValueRow, 13> kReachAdjustment{{
    {13, 0.2f},
    {16, 1.2f},
    {18, 2.8f},
    {27, 1.8f},
    {30, -6.6f},
    {38, 2.8f},
    {43, 2.7f},
    {46, 0.1f},
    {47, 1.2f},
    {58, -1.9f},
    {59, -0.6f},
    {60, -3.0f},
    {kAnyEngine, 0.0f},
}};

// One row of the tender gap: a fixed gap, or (relative) the car gap plus the value.
struct TenderGapRow {
  int engine;     // roster index, or kAnyEngine for the default row
  float value;    // the gap, or the amount added to the car gap when relative
  bool relative;  // the gap follows the car gap
};

// The gap left for the tender between the engine and the first car.
inline constexpr std::array<TenderGapRow, 14> kTenderGap{{
    {17, 8.4f, false},
    {23, -0.35f, true},
    {24, 9.9f, false},
    {25, 5.4f, false},
    {28, 9.8f, false},
    {30, 2.0f, false},
    {31, 11.5f, false},
    {33, 5.9f, false},
    {34, 5.9f, false},
    {35, 5.9f, false},
    {41, 8.2f, false},
    {42, 9.9f, false},
    {46, 1.5f, false},
    {kAnyEngine, 4.1f, false},
}};

// The row for an engine: its own, or the table's default row (the last).
template <class Row, std::size_t N>
constexpr const Row& RowFor(const std::array<Row, N>& table, int engine) {
  for (const Row& row : table)
    if (row.engine == engine) return row;
  return table.back();
}

// The value an engine has in a value table.
template <std::size_t N>
constexpr float ValueFor(const std::array<EngineValueRow, N>& table, int engine) {
  return RowFor(table, engine).value;
}

// The tender gap for an engine, given the car gap.
constexpr float TenderGapFor(int engine, float carGap) {
  const TenderGapRow& row = RowFor(kTenderGap, engine);
  return row.relative ? carGap + row.value : row.value;
}

// The tender is kept this far behind the engine, whatever the engine.
inline constexpr float kTenderSpacing = 8.8f;

}  // namespace fp::consist
