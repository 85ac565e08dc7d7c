// TerrainPainter: raises and lowers the ground of a custom track with a round brush. While the
// editor has terrain editing on, a ring follows the pointer over the ground; holding the primary
// button (or one finger) adds a small step to every height sample inside the ring, ten steps a
// second at most, and repaints the ground's layers around the stroke.
//
// Heights are stored sparsely, one float key per sample that differs from the ground as the
// track was made: "TER" + TerrainID + "-" + row + "-" + column (TER2-10-37 is row 10, column 37
// of terrain 2; rows run along world Z, columns along world X).
//
// The ground as made is what a reset brings back and what needs no key. Its base height, the
// flat the track was laid on, is as low as "Lower" takes the ground; "Dig" goes down to the
// terrain's floor. Raising stops only at the terrain's top.
//
// Sections: the painter · the state dump
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/terrain_texturer.h"

namespace fp {

// --- the painter ---

class TerrainPainter : public Behaviour {
 public:
  FP_COMPONENT(TerrainPainter)

  // The brush's modes, as the editor's buttons select them.
  enum class Mode { Up, Down, DownMore };

  int TerrainID = 1;                // this terrain's number in the stored keys (1 to 4)
  int circleRadius = 12;            // brush radius in height samples
  float paintWeight = 0.001f;       // height change per sample and step (fraction of the terrain's height)
  float rayTimeInterval = 0.1f;     // least seconds between paint steps
  float rayTimer = 0.0f;            // seconds since the last paint step
  Vector3 rayHitPoint{};            // the ground under the pointer; zero means none
  Vector3 heightmapPos{};           // the brush centre in samples (x column, z row)
  bool EditTerrainEnabled = false;  // set by the editor while terrain editing is on
  float BaseHeight = -1.0f;  // the flat ground's height, 0..1 of the terrain's (below 0: the commonest height as made)
  float TerrainMinHeight = -1.0f;            // the lowest height a lowering step may produce (below 0: the base height)
  Handle<Terrain> terrain;                   // the ground painted (else the terrain on this object)
  TerrainTexturer myTerrainTexturer;         // repaints the layers from the heights
  std::shared_ptr<TerrainData> terrainData;  // the terrain's data
  Vector3 terrainSize{};                     // the terrain's size in world units
  int heightmapWidth = 0, heightmapHeight = 0;  // the sample grid
  std::vector<float> heightmapData;             // heights [row * width + column], 0..1 of the terrain's height
  std::vector<float> BaseHeights;               // the ground as the track was made, same layout
  Handle<Camera> RayCamera;                     // the camera looking at the ground (else the main camera)
  Handle<GameObject> BrushCircle;               // the ring shown under the pointer (a MeshFilter's mesh is drawn)
  Mode CurrentMode = Mode::Up;                  // the mode last selected
  int PaintSteps = 0;                           // steps painted since the scene started

  // --- modes and stored heights (the editor's buttons) ---
  void SwitchToUp();        // raise
  void SwitchToDown();      // lower, never below the base height
  void SwitchToDownMore();  // lower, down to the terrain's floor
  // Flattens back to the ground as made (does not store).
  void ResetHeights();
  // Stores the heights: one key per sample away from its base, none for the others.
  void SaveHeights();
  // Resets, then applies the stored heights; bad stored values are logged and skipped.
  void LoadHeights();

  // --- the steps of a frame ---
  // Reads the terrain's grid and heights, takes them as the ground as made and finds its base
  // height when none is set.
  void GetTerrainData();
  // Adds paintWeight to every sample within circleRadius of a point in samples; answers the
  // block of samples it may have changed (empty when the circle misses the grid).
  TerrainRegion PaintCircle(float x, float y, float z);
  // The brush centre from rayHitPoint.
  void GetHeightmapPosition();
  // The ground point under the pointer into rayHitPoint (zero when the ray meets no ground).
  void RaycastToTerrain();
  // True when the pointer lies in the editor's placement area (10 % to 90 % of the width).
  bool CheckMousePosition() const;
  // Repaints the layers around a block of samples (the whole map when empty).
  void AutoPaintTexture(const TerrainRegion& samples = {});

  // Samples whose height differs from the ground as made.
  int ChangedSamples() const;
  // The stored key of one sample ("TER2-10-37").
  static std::string Key(int terrainId, int row, int column);
  // True for a key of the stored form ("TER" + digits + "-" + digits + "-" + digits).
  static bool IsHeightKey(std::string_view key);
  // Deletes the stored heights of every terrain (the track chooser's clear).
  static void DeleteAllStoredHeights();
  // The name of a mode in the state dump: "Up", "Down" or "DownMore".
  static const char* ModeName(Mode mode);

  void Start() override;
  void Update() override;

 private:
  void WriteAll();
  void UpdateBrushCircle();
  TerrainTextureBase textureBase_;
  std::vector<float> storedHeights_;  // what the store holds for each sample (NaN: not known, rewrite it)
};

// --- the state dump ---

// The painter's part of the editor's dump: mode, weights, how many samples are changed.
nlohmann::json TerrainPainterState(const TerrainPainter* painter);

}  // namespace fp
