// CustomEnvironment: the scenery editor of the "CustomEnvironment" scene. In edit mode the player
// picks an object from the catalogue, carries it over the ground under the pointer and drops it;
// placements can be turned, undone (the last ten) and cleared. The edit/play button saves the
// track's environment and lets the train drive through it; entering the scene loads it again.
// The track's markers and placed objects are taken up again by a press (modify_track.h); a
// right-button drag or two fingers hold an invisible blank target that the view follows.
//
// Stored keys, per track index T and placement index i (decimal):
//   "PlacedObjectsCount-T" int · "PlacedObjectsPosition<i>-T" vector · "PlacedObjectsIndex<i>-T"
//   int · "PlacedObjectsRotate<i>-T" boolean · "TerrainID-T" int · "ItemIndex-T" int
//
// Sections: catalogue templates · the editor · install
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/math/color.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/ui/controls.h"

namespace fp {

class TrainController;
class GUIController;
class ModifyTrack;
class DistanceCull;
class DistanceRenderer;
class TerrainPainter;

// --- catalogue templates ---

// How a catalogue object is carried and turned.
class PositionOffset : public Component {
 public:
  FP_COMPONENT(PositionOffset)
  float HeightOffset = 0.0f;  // carried this far above the ground point
  bool RotateOnZ = false;     // a turned item turns about its Z axis instead of the vertical
};

// --- the editor ---

class CustomEnvironment : public Component {
 public:
  FP_COMPONENT(CustomEnvironment)

  std::vector<Template> EnvironmentItems;                    // the catalogue; an entry's index is its catalogue index
  std::vector<std::string> ItemNames;                        // shown for each entry (its preview)
  Handle<GameObject> CurrentItem;                            // the held item
  Template EmptyItem;                                        // the blank target: an invisible item tagged "BlankTarget"
  int ItemID = 0;                                            // the current catalogue index
  Handle<Text> CurrentItemPreview;                           // shows the current entry
  std::shared_ptr<Material> GroundMaterial;                  // the ground's material
  std::vector<std::shared_ptr<Texture2D>> GroundTextures;    // the ground textures to choose from
  int groundTextureIndex = 0;                                // the one shown
  std::vector<Handle<GameObject>> CanvasItemsPlay;           // shown in play mode
  std::vector<Handle<GameObject>> CanvasItemsEdit;           // shown in edit mode
  Vector3 StartingItemPos{};                                 // where new held items appear
  Handle<GameObject> CustomEnvironmentObject;                // the editor's objects, active at start
  Handle<GameObject> EnvironmentParentObject;                // placed objects go under it ("PrefabContainer")
  std::vector<Vector3> PlacedObjectsPosition;                // the placement record: positions,
  std::vector<bool> PlacedObjectsRotate;                     // whether placed turned,
  std::vector<int> PlacedObjectsIndex;                       // and catalogue indices, in placement order
  Handle<GameObject> UndoStack[10];                          // the last placements, slot StackIndex on top
  int StackIndex = -1;                                       // the top slot, -1 when empty
  float Target_x = 0, Target_y = 0, Target_z = 0;            // the ground point under the pointer
  bool EditMode = true;                                      // edit mode (else play)
  Handle<Camera> followCamera;                               // looks at the held item in edit mode
  std::vector<Handle<DistanceCull>> SceneryDistanceScripts;  // scenery culling, off while editing
  std::vector<Handle<DistanceRenderer>> SceneryDistanceRenderers;  // the same for single objects
  Handle<Text> ObjectCounter;                                      // "n/100"
  Handle<GameObject> RotateButton;                                 // mirrored while turning is on
  bool RotationOn = false;                                         // new items are placed turned
  Handle<TrainController> MyTrain;                                 // the player's train
  Handle<GameObject> DeleteQuestion;                               // asks before clearing everything
  std::vector<Handle<GameObject>> HideInEdit;                      // hidden while editing
  int TrackIndex = 0;                                              // the current track
  int TrackCount = 1;                                       // premade tracks; a stored choice beyond them is refused
  Vector3 startingPosition{};                               // records exactly here are not saved
  Handle<GameObject> EditButton;                            // switches the modes
  Handle<GameObject> Loading;                               // the overlay of a mode switch
  bool LoadRequested = false;                               // a mode switch is pending
  bool EditTerrain = false;                                 // terrain editing is on
  std::vector<Handle<GameObject>> CanvasTerrainEdit;        // shown while terrain editing
  Handle<TerrainPainter> MyTerrainPainter;                  // the painter of the current track's terrain
  Handle<GameObject> TerrainResetHeightQuestion;            // asks before flattening the ground
  Handle<GUIController> myGUIController;                    // the driving interface (its camera is reset on a switch)
  std::vector<Handle<ModifyTrack>> ModifyTrackControllers;  // the track markers of each premade track

  // --- operations of the edit interface ---
  void NextItem();            // the next catalogue entry
  void PrevItem();            // the previous one
  void ChangeRotation();      // new items turned or not
  void UndoPlacement();       // removes the last placement still on the undo stack
  void ShowDeleteQuestion();  // asks whether to clear everything
  void HideDeleteQuestion();  // the question's no
  void ClearAll();            // the question's yes: every placed object goes
  void ChangeTerrain();       // the next ground texture
  void ToggleEditPlayMode();  // saves and plays, or goes back to editing (over two frames)
  void BackToMenu();          // leaves without saving
  // The terrain painter's controls (defined beside the painter).
  void ToggleTerrainEditMode();         // terrain editing on or off (off stores the heights)
  void ToggleTerrainPainterQeustion();  // shows or hides the reset question
  void TerrainPainterResetHeight();     // the question's yes: flat ground again
  void TerrainPainterSwitchUp();        // the brush raises
  void TerrainPainterSwitchDown();      // the brush lowers, not below the ground as made
  void TerrainPainterSwitchDownMore();  // the brush digs deeper

  // --- internal operations ---
  void SwitchToEdit();
  void SwitchToPlay();
  void LoadEnvironment();
  void SaveEnvironment();
  void NewCurrentItem();
  void UpdateScreenCounter();
  void ChangeTerrainTexture();
  // Puts the held item down at its place and records it.
  void PlaceCurrentItem();
  // The ground point under a screen point, if the ray meets the ground within reach.
  bool GroundPoint(Vector2 screenPoint, Vector3& point) const;
  // True when the screen point's x lies in the placement area (10 % to 90 % of the width).
  static bool InPlacementArea(float x);
  // The stored key of entry i of track T ("PlacedObjectsPosition3-1").
  static std::string Key(std::string_view what, int i, int track);
  // Splits a key written by Key(what, i, track) into its entry and track; false for any other key.
  static bool ParseKey(std::string_view key, std::string_view what, int& i, int& track);
  // The entries i for which the store holds Key(what, i, track), in order: the keys there are,
  // whatever count is stored beside them, so a damaged count costs nothing.
  static std::vector<int> StoredEntries(std::string_view what, int track);
  // The most objects one track keeps, far above what a player places: a placement past it is
  // refused with a warning, and a store holding more loads the first of them.
  static constexpr int kMostPlacedObjects = 10000;
  // The keys of one placed object's entry.
  static constexpr const char* kPlacedEntryKeys[] = {"PlacedObjectsPosition", "PlacedObjectsIndex",
                                                     "PlacedObjectsRotate"};
  // The held item is a blank target.
  bool HoldingBlankTarget() const;
  // Turns the held catalogue item where it is (the desktop's right click); with nothing held,
  // toggles turning for the next one.
  void TurnHeldItem();
  // Lets go of the held item: a new catalogue item or blank target is destroyed, a placed object
  // or a marker being carried is only put down.
  void DropHeldItem();
  // A placed object was carried to a new place: its entry in the record moves with it, so that
  // the next save keeps what the player sees.
  void ItemMoved(GameObject* object);
  // Placed objects tagged so (the player's own, not the premade scenery).
  int PlacedWithTag(std::string_view tag) const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The object of entry i of the placement record, or nullptr once it is gone.
  GameObject* PlacedObject(size_t i) const { return i < placedObjects_.size() ? placedObjects_[i].get() : nullptr; }

 private:
  void PushUndo(GameObject* object);
  void BlankTargetGesture(Vector2 pointer);
  void SetCulling(bool on);
  void ResetCamera();
  std::vector<Handle<Camera>> playCameras_;        // cameras switched off while editing
  std::vector<Handle<GameObject>> placedObjects_;  // the object of each entry of the record
  Vector2 secondaryPressedAt_{};
  bool secondaryDown_ = false;
  GameObject* Create(int index, Vector3 position, bool turned, bool turnOnZ);
  int loadStage_ = 0;  // frames into a pending mode switch
};

// Adds the "editor" section of the state dump.
void InstallEditor();

}  // namespace fp
