// The junction decision: whether a follower reaching a connection stays on its spline, from
// the player's one choice and the shape of the connection. Kept as a table so that the four
// cases read as they are played.
//
// Forward along the main line a siding is entered only on the diverging choice, and the end of
// a siding that merges back is always passed straight; on a siding its end always leads back
// out, and a junction in its middle is taken only on the diverging choice. Reversing mirrors
// this with a spline that begins and one that ends exchanged.
#pragma once

#include <array>

#include "platform/spline/spline.h"

namespace fp::track {

// Which property of the connection a row looks at.
enum class EndTerm {
  SplineEnds,    // some member is the last point of its spline
  SplineBegins,  // some member is the first point of its spline
};

// One case of the table: stays when (straight or term) for OrTerm, (straight and not term)
// otherwise.
struct JunctionRow {
  SplineDirection direction;  // the follower's direction
  bool onMainLine;            // the follower is on "MainSpline"
  EndTerm term;               // the connection property that matters
  bool orTerm;                // combine as "straight or term"; else "straight and not term"
};

// The four cases.
inline constexpr std::array<JunctionRow, 4> kJunctionTable{{
    {SplineDirection::Forward, true, EndTerm::SplineEnds, true},
    {SplineDirection::Forward, false, EndTerm::SplineEnds, false},
    {SplineDirection::Backward, true, EndTerm::SplineBegins, true},
    {SplineDirection::Backward, false, EndTerm::SplineBegins, false},
}};

// True when the follower stays on its current spline.
constexpr bool StaysOnSpline(SplineDirection direction, bool onMainLine, bool straight, bool splineBegins,
                             bool splineEnds) {
  for (const JunctionRow& row : kJunctionTable) {
    if (row.direction != direction || row.onMainLine != onMainLine) continue;
    const bool term = row.term == EndTerm::SplineEnds ? splineEnds : splineBegins;
    return row.orTerm ? (straight || term) : (straight && !term);
  }
  return true;
}

}  // namespace fp::track
