// The "CustomEnvironment" scene: one of three premade tracks (data/editor/CustomTrack<T>.json,
// T from the stored "TrackRequested"), built like a level with its train and driving
// interface, and the scenery editor over it.
//
// Objects (names the scripts and tests use):
//   "CustomEnvironment"   tagged "CustomEnvironment": the editor component
//   "PrefabContainer"     every placed object
//   "EditCamera"          the editor's view from above (tagged "MainCamera"), EditorFollowCamera
//   "TrackMarkers"        ModifyTrack: a marker (named like its control point) per control point
//   EditCanvas            PrevItemButton, ItemPreview, NextItemButton, RotateButton, UndoButton,
//                         DeleteButton, TerrainButton, BackButton, ObjectCounter
//   EditPlayCanvas        EditButton (edit/play, both modes)
//   DeleteQuestion        DeleteYesButton, DeleteNoButton
//   EditorLoading         the overlay of a mode switch
#pragma once

#include <optional>
#include <string>

#include "game/editor/shared_track.h"

#include "platform/core/world.h"

namespace fp::content {

// The premade tracks.
inline constexpr int kCustomTrackCount = 3;

// What a shared line for `track` may hold (its catalogue, ground looks, terrain and lines), or
// nothing with the reason in `problem` when the track is not one or its file cannot be read.
std::optional<SharedTrackLimits> SharedTrackLimitsOf(int track, std::string& problem);

// Builds the scene into the world.
void BuildCustomEnvironmentScene(World& world);

}  // namespace fp::content
