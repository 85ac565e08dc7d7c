// The fixed rules of crashes: how sharp a bend each level takes at speed, where a train is put
// back after a crash, and how heavy the vehicles are when physics takes them over.
#pragma once

#include <array>
#include <limits>
#include <string_view>

namespace fp::hazards {

// A threshold no angle reaches: the level never derails.
inline constexpr float kNoDerailment = std::numeric_limits<float>::infinity();

// Derailments start this close below the engine's top speed.
inline constexpr float kTopSpeedMargin = 2.0f;
// The push that throws a crashed vehicle, as the acceleration of one physics step (units/s²).
inline constexpr float kCrashPush = 400.0f;
// The push on a moving yard car caught in a crash.
inline constexpr float kShuntingPush = 100.0f;
// Recovery: back along the track after a buffer-stop crash, after any other crash, and the
// restart place when the second would leave the engine at the very start of its line.
inline constexpr float kTrackEndMoveBack = 40.0f;
inline constexpr float kCrashMoveBack = 200.0f;
inline constexpr float kTooNearStart = 10.0f;
inline constexpr float kRestartPosition = 100.0f;
// The speed a recovered train creeps on with.
inline constexpr float kRecoverySpeed = 1.0f;

// The threshold of a level (kNoDerailment for the yard).
float DerailThresholdFor(std::string_view level);

// Whether a train derails: derailments on, the engine within the margin of its top speed, not
// the hand car, and the angle at or beyond the level's threshold.
bool ShouldDerail(bool crashesEnabled, float speed, float bendyTopSpeed, int rosterIndex, float lastRot,
                  std::string_view level);

// Rough track: within twice the derailment margin of the top speed on a bend at least half as
// sharp as derails, the train shakes; felt at most this often, in seconds.
inline constexpr float kRoughTrackEvery = 0.5f;
bool OnRoughTrack(float speed, float bendyTopSpeed, float lastRot, std::string_view level);

// Where the engine is put back along its spline on recovery, when it is to move back at all.
float RecoveryPosition(float position, bool trackEndCrash);

// The weight in kilograms of a data-sheet weight text ("96 t", "1,150 tons", "about 20 t");
// `fallback` when the text holds no number.
float TonnesTextToKilograms(std::string_view text, float fallback);

// Masses of what the roster gives no weight for.
inline constexpr float kDefaultEngineMass = 90000.0f;  // an engine without a readable weight
inline constexpr float kTenderMassFactor = 0.6f;       // a tender or B unit, of its engine's weight
inline constexpr float kPassengerCarMass = 45000.0f;   // a coach
inline constexpr float kFreightCarMass = 30000.0f;     // a loaded wagon
inline constexpr float kShuntingCarMass = 30000.0f;    // a yard car

}  // namespace fp::hazards
