// The shunting yard: ShuntingController on every car that couples one by one (the yard's loose
// cars, and cars of the train's own set that can join them), and ShuntingSetController, which
// picks one of the prepared yard layouts when the level starts.
//
// A car couples to the engine when the engine comes up to one of its couplers, links to the car
// it is pushed against, is let go when the lock is open and the engine pulls away from it, and
// while it hangs straight on the engine it is moved here, a car length from it (the rest of its
// group follows through the links). A change of car set sends every yard car back to where it
// stood when the level started.
//
// Sections: reach tables · ShuntingController · ShuntingSetController · seam
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/consist/reach_tables.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline.h"

namespace fp {

class CoupleController;
class DoubleEngineController;
class FlexibleCarSpacer;
class TrainController;

namespace consist {

// Per-engine correction of where a car pushed behind the engine is held.
inline constexpr std::array<EngineValueRow, 27> kShuntingAdjustment{{
    {3, 0.51f},  {6, 0.4f},   {9, 0.5f},   {10, 0.5f},  {11, 0.45f}, {13, 0.35f},        {14, 0.35f},
    {16, 1.6f},  {18, 3.3f},  {19, 0.7f},  {20, 0.35f}, {24, 0.55f}, {25, 0.55f},        {28, 0.55f},
    {27, 1.35f}, {29, 0.45f}, {30, -6.6f}, {31, 0.6f},  {39, 0.6f},  {38, 3.1f},         {42, 0.5f},
    {44, 4.8f},  {46, 0.8f},  {49, 0.5f},  {58, -1.8f}, {60, -2.7f}, {kAnyEngine, 0.0f},
}};

// Frames after start before a car couples or moves.
inline constexpr int kShuntingStartFrames = 20;

}  // namespace consist

// ---------------------------------------------------------------------------------------------
class ShuntingController : public Component {
 public:
  FP_COMPONENT(ShuntingController)
  // After the train has moved for the frame.
  static constexpr int kExecutionOrder = 120;

  Handle<SplineFollower> MyWalker;                          // this car's follower
  Handle<TrainController> MyTrainController;                // the player's train
  Handle<CoupleController> MyCoupleController;              // the player's coupling state
  Handle<FlexibleCarSpacer> MyFlexibleCarSpacer;            // the links of this car
  Handle<DoubleEngineController> MyDoubleEngineController;  // the second engine
  std::vector<Handle<GameObject>> ShuntingCars;             // every object tagged "ShuntingCar"
  bool BackCoupledToTrain = false;                          // the rear end hangs on the engine (the car is ahead of it)
  bool FrontCoupledToTrain = false;                         // the front end hangs on the engine (the car is behind it)
  float FrontCoupleDistance = 1.5f;                         // coupler-to-coupler reach between cars
  float FrontCoupleTrainDistance = 4.0f;                    // reach term for coupling behind the engine
  bool CarSpacerEnabled = false;                            // the train's CartSpacer is enabled
  int Frames = 0;                                           // frames since start
  float Limit = 0.5f;                                       // smallest position error that is corrected
  float OriginalPosition = 0.0f;                            // a yard car's position at start
  Handle<Spline> OriginalSpline;                            // a yard car's spline at start

  // Fills the references that are not set.
  void GetMissingComponents();
  // Sets the spacer flag of every shunting car of the train's own set.
  void SetCarSpacerFlag(bool flag);
  // Coupling to the engine and to other cars, letting go, and moving with the engine.
  void HandleCarsConnectedToTrain();
  // Reach behind the engine: the second engine and the tender.
  float AdjustBackCoupleDistance() const;
  // The engine's correction of where a car behind it is held.
  float AdjustDistance() const;
  // Puts a yard car back where it stood at start, uncoupled from the train.
  void ResetToStart();
  // Coupled to the engine at either end.
  bool IsCoupledToTrain() const { return FrontCoupledToTrain || BackCoupledToTrain; }
  // Lets go of the train at both ends.
  void ReleaseFromTrain();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void FindShuntingCars();
  bool IsYardCar() const;
  uint64_t carsChanged_ = 0;
  bool started_ = false;
};

// ---------------------------------------------------------------------------------------------
class ShuntingSetController : public Component {
 public:
  FP_COMPONENT(ShuntingSetController)
  // Before the cars of the chosen layout start.
  static constexpr int kExecutionOrder = -100;
  std::vector<Handle<GameObject>> ShuntingSets;  // the prepared yard layouts
  int randomIndex = 0;                           // the chosen layout
  // A seed that fixes the choice (the program's --seed); without it the clock seeds it.
  static inline std::optional<uint64_t> Seed;

  // Shows one layout, chosen at random, and hides the others.
  void ChooseLayout();
  void Awake() override { ChooseLayout(); }
};

}  // namespace fp
