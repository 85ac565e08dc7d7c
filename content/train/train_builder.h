// The train's object tree, built the way a scene editor lays it out: the engine object with its
// spline follower, TrainController and coupling state; one engine object per roster index with
// its outside model (the named hood parts where an inside view replaces them); the tender
// follower with the fifteen tenders and B units; the 55 car sets, each one entry object holding
// its cars, its CartSpacer and (for freight) its CarCoupleStatus; the second engines or their
// "Blank" placeholders; and, for the player's train, every camera and cab object of the views.
//
// Objects the game looks for, by name or tag (player's train):
//   <Name>                    tagged "Player": SplineFollower, ConnectionHandler, TrainController,
//                             CoupleController
//   <Name>/<engine Id>        one per roster index; its child is the outside model, named as the
//                             views know it ("HoodSD70", "TrainR160", ...) or "Body"
//   <Name>/CabCameras/Camera* the inside-cab cameras; <Name>/CabInteriors/Cab* the interiors
//   <Name>/AllCabs            cab details hidden as a whole by the view reset ("CabChallenger")
//   <Name>/FrontCamera, TopCamera, CameraRear, CameraCoachPoland, CabCoachPoland, CabCoachModern
//   GroundCamera              the trackside ground camera
//   CameraMain                tagged "MainCamera": the chase camera with the AudioListener
//   <Name>Tenders             the tender follower; its children are the tender objects by name
//   <Name>Cars/<set name>     a car-set entry; its cars are tagged "Cars"; coach cameras sit in
//                             the first car ("CameraWagonGreen", ...)
//   DoubleEngines             tagged "DoubleEngine": DoubleEngineController; per roster index a
//                             second engine "DoubleEngine<Id>" or a placeholder tagged "Blank"
//
// Models are made lazily, the first time their object is shown, so a level starts with only the
// shown engine and car set built.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/train/vehicle_models.h"
#include "game/consist/double_engine_controller.h"
#include "game/train/roster.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "platform/core/core.h"
#include "platform/spline/spline.h"

namespace fp::content {

// Fills its object's MeshFilter and MeshRenderer with a model the first time the object is
// shown, so that engines and cars nobody looks at cost no geometry.
class LazyModel : public Component {
 public:
  FP_COMPONENT(LazyModel)
  // Makes (or fetches) the model; kept until it has run.
  std::function<const VehicleModel&()> Make;
  // True once the model is on the object.
  bool Built = false;
  // Puts the model on the object now, if it is not there yet.
  void Build();
  void OnEnable() override { Build(); }
};

// The chase camera: behind and above the engine, looking at it, following smoothly.
class ChaseCamera : public Behaviour {
 public:
  FP_COMPONENT(ChaseCamera)
  // After the followers and the car spacing have moved everything for the frame.
  static constexpr int kExecutionOrder = 200;
  Handle<GameObject> Target;  // the engine object followed
  float Behind = 15.0f;       // distance behind the engine along its heading
  float Above = 6.5f;         // height above it
  float Aside = 8.0f;         // offset to the right, so the engine is seen from three quarters
  float LookAhead = 6.0f;     // the point looked at lies this far ahead of the engine
  float Smoothing = 3.0f;     // how fast the camera closes on its place (per second)
  // Moves the camera straight to its place (at start and after a jump).
  void Snap();
  void Start() override { Snap(); }
  void LateUpdate() override;

 private:
  Vector3 Place(Vector3& lookAt) const;
};

// The front view's camera: just ahead of the shown engine's nose, whichever engine that is, so
// that no engine longer than another stands around it.
class AheadOfEngine : public Behaviour {
 public:
  FP_COMPONENT(AheadOfEngine)
  Handle<TrainController> Train;  // whose shown engine
  std::vector<float> Fronts;      // each roster index's nose, ahead of the engine's point
  float Gap = 0.5f;               // between the nose and the camera
  // Where it stands from the moment it is switched on, and after an engine change.
  void OnEnable() override { Place(); }
  void LateUpdate() override { Place(); }

 private:
  void Place();
};

// What to build.
struct TrainBuildOptions {
  std::string Name = "PlayerTrain";                      // the engine object's name
  bool Opposite = false;                                 // an opposing train (no views, no second engines)
  Spline* Track = nullptr;                               // the spline the train starts on
  float StartDistance = 0.0f;                            // where along it the engine stands
  SplineDirection Direction = SplineDirection::Forward;  // which way the train faces
  const std::vector<RosterRow>* Rows = nullptr;          // the roster (70 rows in index order)
  Handle<TrainInfo> Roster;                              // the level's roster component
  std::shared_ptr<ModelLibrary> Models;                  // shared by the trains of a scene; made when empty
};

// Handles to what was built.
struct BuiltTrain {
  Handle<TrainController> Train;                    // the train's controller
  Handle<GameObject> Root;                          // the engine object
  Handle<GameObject> CameraMain;                    // the chase camera (player's train)
  Handle<DoubleEngineController> DoubleEngines;     // the second engines (player's train)
  std::map<std::string, Handle<GameObject>> Views;  // every camera and cab object by name
};

// Builds one train into the world (call inside a build batch). Every object exists by name from
// the start; nothing is shown until the train's own start shows its engine and cars.
BuiltTrain BuildTrain(World& world, const TrainBuildOptions& options);

// The name of an engine object: the roster Id, with the index added where Ids repeat.
std::string EngineObjectName(const std::vector<RosterRow>& rows, int index);

}  // namespace fp::content
