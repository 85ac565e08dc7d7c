// The game's one look, shared by every screen: the palette, the type scale, how a control's face
// shows its state (pointed at, pressed, focused by the keyboard or a controller, switched off),
// and the short fade a screen opens with. Screens take their colours and sizes from here rather
// than from numbers of their own, so that a change of look is one change.
#pragma once

#include "platform/core/core.h"
#include "platform/ui/controls.h"

namespace fp::ui::style {

// --- palette ---
inline constexpr Color kGround{0.12f, 0.15f, 0.22f, 1.0f};      // behind a screen without a scene
inline constexpr Color kPanel{0.08f, 0.10f, 0.16f, 0.78f};      // translucent dark panels
inline constexpr Color kPanelEdge{0.40f, 0.46f, 0.58f, 0.85f};  // a panel's rim
inline constexpr Color kFace{0.97f, 0.95f, 0.90f, 1.0f};        // the cream of buttons and lists
inline constexpr Color kInk{0.12f, 0.12f, 0.16f, 1.0f};         // text on a face
inline constexpr Color kLight{0.97f, 0.97f, 0.97f, 1.0f};       // text on dark ground
inline constexpr Color kMuted{0.74f, 0.78f, 0.86f, 1.0f};       // second-rank text on dark ground
inline constexpr Color kAccent{0.98f, 0.74f, 0.18f, 1.0f};      // gold: focus, earned, the player's own
inline constexpr Color kTrack{0.30f, 0.33f, 0.40f, 0.9f};       // a slider's empty track
inline constexpr Color kAlarm{0.78f, 0.16f, 0.16f, 0.9f};       // the brake, warnings

// --- type scale, canvas units ---
inline constexpr float kTitleSize = 44.0f;    // a screen's title
inline constexpr float kHeadingSize = 34.0f;  // a line's name, a panel's head
inline constexpr float kButtonSize = 28.0f;   // button labels
inline constexpr float kBodySize = 24.0f;     // running text, list rows
inline constexpr float kCaptionSize = 20.0f;  // row captions, explanations
inline constexpr float kSmallSize = 16.0f;    // fine print
// The least a label shrinks to when its words are longer than its place (a share of its size).
inline constexpr float kFitFloor = 0.55f;

// --- control faces, canvas units ---
inline constexpr float kCorner = 8.0f;     // rounding of a face
inline constexpr float kLift = 3.0f;       // a face's shadow below it; pressed, it sinks onto it
inline constexpr float kFocusRing = 4.0f;  // the focus ring's width, drawn outside the face
inline constexpr float kFocusGap = 3.0f;   // between the face and its ring

// How a control's face is drawn in its present state.
struct FaceLook {
  Color fill;
  Color edge;
  float lift = 0.0f;  // units the face stands above its shadow
  bool ring = false;  // the focus ring goes round it
};
// The face of a control whose own colour is `base`.
FaceLook FaceOf(Color base, const Selectable& control);

// The symbols on buttons that go back, drawn by the game's content at start and looked up by
// this name by screens built below it.
inline constexpr const char* kBackSymbolPicture = "Icon.Back.96";

// --- screens ---
// Seconds a screen takes to come up out of the dark.
inline constexpr float kFadeSeconds = 0.22f;
// A shade over the whole screen, on top of everything, that clears over kFadeSeconds of real time
// and then removes itself; it never takes the pointer.
GameObject* AddScreenFade(World& world);

}  // namespace fp::ui::style
