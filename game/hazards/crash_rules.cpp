/*
 * Stateless rules decide whether a bend derails or shakes the train, where the engine is put back
 * and what a weight text means in kilograms, and both bend tests share DerailThresholdFor, so a
 * line's traits govern them together.
 */
#include "game/hazards/crash_rules.h"

#include <cctype>
#include <cmath>
#include <string>

#include "game/train/line_traits.h"
#include "game/train/roster.h"

namespace fp::hazards {

float DerailThresholdFor(std::string_view level) {
  const LineTraits& line = TraitsOfLine(level);
  return line.Derails ? line.DerailThreshold : kNoDerailment;
}

bool ShouldDerail(bool crashesEnabled, float speed, float bendyTopSpeed, int rosterIndex, float lastRot,
                  std::string_view level) {
  if (!crashesEnabled) return false;
  if (speed < bendyTopSpeed - kTopSpeedMargin) return false;
  // A hand car never runs fast enough to come off.
  if (EngineTraits(rosterIndex).HandCar) return false;
  const float threshold = DerailThresholdFor(level);
  // Only angles strictly inside the threshold stay on the rails.
  return !(lastRot > -threshold && lastRot < threshold);
}

bool OnRoughTrack(float speed, float bendyTopSpeed, float lastRot, std::string_view level) {
  // Half of an infinite threshold is still infinite, so a line that never derails never counts as
  // rough either.
  const float threshold = DerailThresholdFor(level);
  return speed >= bendyTopSpeed - 2 * kTopSpeedMargin && std::abs(lastRot) >= threshold / 2;
}

float RecoveryPosition(float position, bool trackEndCrash) {
  if (trackEndCrash) return position - kTrackEndMoveBack;
  // A crash at 205 would come back to 5, below 10, so the engine restarts at 100; one at 210 lands
  // on 10 and stays there.
  const float back = position - kCrashMoveBack;
  return back < kTooNearStart ? kRestartPosition : back;
}

float TonnesTextToKilograms(std::string_view text, float fallback) {
  std::string digits;
  bool seen = false;
  for (char c : text) {
    // A point counts only after a digit: "about 1,150 tons" collects 1150, stops at the space and
    // gives 1,150,000 kg.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && seen)) {
      digits += c;
      seen = true;
    } else if (c == ',' && seen) {
      continue;  // thousands separator
    } else if (seen) {
      break;
    }
  }
  if (digits.empty()) return fallback;
  try {
    const float tonnes = std::stof(digits);
    return tonnes > 0.0f ? tonnes * 1000.0f : fallback;
  } catch (...) {
    return fallback;
  }
}

}  // namespace fp::hazards
