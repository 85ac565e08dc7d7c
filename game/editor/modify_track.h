// Reshaping the track and picking placed scenery up again in the environment editor.
//
// ModifyTrack puts a draggable marker (MoveTrackSegment) on the control points of a premade
// track's splines; while the editor is in edit mode every marker drags its control point, so the
// track follows the marker. ModifyItem sits on every placed object and lets the player take it up
// again. Both only make their object the editor's held item on press and let go of it on release:
// the editor's own frame step carries whatever it holds over the ground under the pointer.
//
// Stored keys, per track index T and marker number n (decimal, in Markers order):
//   "TrackMarkerCount-T" int · "TrackMarkerPosition<n>-T" vector ·
//   "TrackMarkerSplineName<n>-T" string · "TrackMarkerSegmentName<n>-T" string
//
// Sections: the follow camera · markers · placed objects
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/spline/spline.h"
#include "platform/terrain/terrain.h"

namespace fp {

class CustomEnvironment;

// --- the follow camera ---

// The editor's view: above and behind a point on the ground. It keeps the held item (its
// `target`) in view, is moved with the arrow keys or WASD (as the player bound them) and zoomed
// with the mouse wheel or the zoom slider at the screen's right edge (a phone has no wheel). The
// point looked at stays over the track's ground, and the camera keeps clear of the ground
// beneath it (the painter may have raised a hill there), higher while a track marker is dragged
// so that the line it bends stays in sight.
class EditorFollowCamera : public Behaviour {
 public:
  FP_COMPONENT(EditorFollowCamera)
  Handle<GameObject> target;                                    // the held item the view keeps in sight, or none
  bool TrackModifier = false;                                   // a track marker is being dragged
  Vector3 Focus{};                                              // the ground point looked at
  float Distance = 45.0f;                                       // from the focus
  float MinX = -500.0f, MaxX = 520.0f;                          // where the focus may go across,
  float MinZ = -Mathf::Infinity, MaxZ = Mathf::Infinity;        // and along (the scene sets the ground's)
  Handle<Terrain> Ground;                                       // the ground the camera keeps above, or none
  static constexpr float kHeightFloor = 6.0f;                   // the least height over the ground beneath,
  static constexpr float kTrackHeightFloor = 18.0f;             // and while a track marker is dragged
  static constexpr float kNearest = 15.0f, kFarthest = 300.0f;  // the zoom's range of Distance
  static constexpr float kSliderWidth = 0.12f;                  // the zoom slider's width, of the screen's height
  // Zooms in (positive) or out by wheel steps.
  void Zoom(float steps);
  // Keeps the focus over the ground and the camera above it.
  void CheckBoundries();
  // Places the camera at its focus and distance now.
  void Apply();
  void LateUpdate() override;
  // The zoom slider: near at the top, far at the bottom (not while the terrain is painted).
  void OnGUI() override;

 private:
  Handle<CustomEnvironment> editor_;  // found on first need
};

// --- what the editor can take up: markers and placed objects ---

// Something in the scene the player takes up with a press and lets go of with a release: it
// becomes the editor's held item and the follow camera's target meanwhile.
class EditorGrip : public Behaviour {
 public:
  Handle<CustomEnvironment> CustomEnvironmentController;  // the editor, found by its tag
  Handle<EditorFollowCamera> FollowCameraController;      // the follow camera
  int PreviousItemID = -1;                                // the editor's entry at press; -1 when not dragging

 protected:
  // Finds the editor and the camera while they are missing.
  void FindEditor();
  // Becomes the held item (only while editing, inside the placement area); false if refused.
  bool TakeUp(bool trackMarker);
  // Stops being the held item (inside the placement area); false if refused or not held.
  bool LetGo(bool trackMarker);
};

// One marker: a handle on a control point of the track.
class MoveTrackSegment : public EditorGrip {
 public:
  FP_COMPONENT(MoveTrackSegment)
  Handle<ControlPoint> MySplineSegment;  // the control point it drives
  Handle<MeshRenderer> MyMeshRenderer;   // its visible mesh

  void Update() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
};

// Puts markers on a track's control points and keeps their places per track in the store.
class ModifyTrack : public Behaviour {
 public:
  FP_COMPONENT(ModifyTrack)
  std::vector<Handle<Spline>> Splines;      // the track's splines; the first decides when markers are built
  Template MoverTemplate;                   // a marker: mesh, outline, collider, MoveTrackSegment
  std::vector<Handle<GameObject>> Markers;  // in creation order
  Handle<CustomEnvironment> CustomEnvironmentController;  // the editor

  // Builds Markers: from the store when the track has saved ones, else one per control point.
  void InitPosAndRot();
  // Builds Markers from the store; true when at least one marker exists afterwards.
  bool LoadEnvironment();
  // Stores every marker's place under the current track's keys.
  void SaveEnvironment();
  // The keys of one stored marker.
  static constexpr const char* kMarkerEntryKeys[] = {"TrackMarkerPosition", "TrackMarkerSplineName",
                                                     "TrackMarkerSegmentName"};
  // Deletes every stored marker of every track (the counts stay): the next visit lays the
  // markers on the splines' own points.
  static void DeleteStoredMarkers();
  // The stored key of marker n of track T ("TrackMarkerPosition0-0"); n < 0 leaves it out.
  static std::string Key(std::string_view what, int n, int track);

  void Start() override;

 private:
  Routine WaitForSpline();
  GameObject* MakeMarker(ControlPoint& point, Vector3 at);
  int Track() const;
};

// --- placed objects ---

// On every catalogue object: once placed, a press takes it up again and a release drops it.
class ModifyItem : public EditorGrip {
 public:
  FP_COMPONENT(ModifyItem)
  int ItemID = 0;  // this object's catalogue index

  void Start() override;
  void Update() override;
  void OnPointerDown() override;
  void OnPointerUp() override;
};

// The follow camera of the editor's scene (the one tagged "MainCamera" that has the rig).
EditorFollowCamera* FindEditorCamera();

}  // namespace fp
