// PhotoMode: the ride held still for a picture.
//
// P (or the camera button on the driving interface) freezes the game where it is, puts the
// interface away and hands the player a free camera that starts where the view was: drag to
// orbit round the engine, W A S D (or the arrows) with Q and E to fly, the wheel for the field of
// view, Z and X for the orbit's distance. Return takes a picture at the window's size, Shift and
// Return one at twice it (drawn in four quarters over four frames, the scene being still). The
// pictures are written by a thread of their own, so no frame waits for the encoder; Escape goes
// back to the ride, which carries on where it stopped.
//
// Sections: tuning · what the mode holds · operations
#pragma once

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/vector.h"

namespace fp {

class Camera;
class GUIController;
struct FrameImage;

class PhotoMode : public Component {
 public:
  FP_COMPONENT(PhotoMode)

  // --- tuning ---
  static constexpr float kMinFieldOfView = 15.0f, kMaxFieldOfView = 90.0f;
  static constexpr float kFieldOfViewStep = 5.0f;  // per notch of the wheel
  static constexpr float kFlySpeed = 25.0f;        // units per second of real time
  static constexpr float kOrbitSpeed = 0.3f;       // degrees per pixel dragged
  static constexpr float kMinDistance = 2.0f, kMaxDistance = 400.0f;

  // The driving interface, whose shared controls carry the camera button (set by the level's builder).
  Handle<GUIController> Interface;

  // --- what the mode holds ---
  bool On = false;
  std::string LastPicture;        // the last picture written ("" before the first)
  int Pictures = 0;               // pictures written this run
  std::string Problem;            // why the last picture could not be made ("" when it was)
  float LastWriteSeconds = 0.0f;  // how long the last picture took to encode and write (seen a frame late at most)
  float FieldOfView = 60.0f;
  float Yaw = 0.0f, Pitch = 0.0f, Distance = 20.0f;  // the orbit round the pivot, degrees and units
  Vector3 Pivot;                                     // what the camera turns round (the engine when the mode starts)

  // Freezes the game and frees the camera (P, the PhotoButton).
  void Enter();
  // Back to the ride (Escape).
  void Leave();
  // A picture at the window's size (scale 1) or twice it (scale 2).
  void TakePicture(int scale);
  // Waits for the pictures being written (the exit does, and a run's last state counts them).
  void FinishWrites();
  // The file a picture taken now goes to: <photo folder>/<line>-YYYYMMDD-HHMMSS[-N].png.
  std::filesystem::path NextPicturePath() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Steer();
  void PlaceCamera();
  void CaptureNextTile();
  void Encode(std::shared_ptr<FrameImage> image, std::filesystem::path path);
  void CollectWrites();

  Handle<GameObject> camera_;
  std::vector<Handle<Camera>> hidden_;  // the cameras switched off for the mode
  float timeScale_ = 1.0f;
  // A picture in tiles: which comes next (-1: none under way), and the picture they fill.
  int tile_ = -1;
  int requested_ = -1;  // the tile whose capture is asked for
  int scale_ = 1;
  std::shared_ptr<FrameImage> picture_;
  std::filesystem::path picturePath_;
  struct Write {
    std::filesystem::path path;
    std::chrono::steady_clock::time_point started;
    std::future<std::string> error;  // "" when written
  };
  std::vector<Write> writes_;
};

}  // namespace fp
