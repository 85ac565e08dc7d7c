/*
 * Builds the junction, coupling, second-engine and data-sheet controls on the canvases of a
 * finished driving interface, and stores the buttons, images and sprites in the components that
 * use them. BuildTrainControls is the way in: it checks the canvases, then runs one builder for
 * each target that is present. The builders share the tile grid, so a control keeps its slot on
 * whichever canvas it is drawn. Only the data sheet's presses are wired here; the other components
 * receive their buttons unwired and must have them before they start.
 */
#include "game/ui/train_controls.h"

#include "game/consist/couple_controller.h"
#include "game/consist/double_engine_controller.h"
#include "game/track/connection_controller.h"
#include "game/train/train_controller.h"
#include "game/train/train_info.h"
#include "game/ui/button_pictures.h"
#include "game/ui/interface_parts.h"
#include "platform/i18n/i18n.h"

namespace fp {

namespace {

using namespace interface_parts;

// The two-by-two block beside the slider, in canvas units from the bottom left corner.
constexpr Vector2 kTileSize{130.0f, 110.0f};
// Columns are 142 apart for tiles 130 wide, and rows 122 apart for tiles 110 high, so the gap is
// 12 both ways. A change to kTileSize needs matching steps here, or the tiles overlap. Row 0 is
// the lower one.
constexpr float kColumn[] = {140.0f, 282.0f};
constexpr float kRow[] = {146.0f, 268.0f};

// The data sheet: wide enough for its longest line at 4:3, tall enough for eleven lines.
constexpr Vector2 kPanelSize{720.0f, 540.0f};
constexpr Color kPanelColour{0.07f, 0.08f, 0.11f, 0.93f};

// A button whose face is a picture, with its label along the bottom.
Button* PictureButton(World& world, const std::string& name, GameObject* parent, int column, int row,
                      const std::string& picture, const std::string& labelName, std::string_view textKey) {
  // The column and row index the two-entry arrays unchecked, so both must be 0 or 1.
  Button* button = MakeButton(world, name, parent, {0.0f, 0.0f}, {0.0f, 0.0f}, {kColumn[column], kRow[row]}, kTileSize,
                              Color::white());
  button->GetComponent<ui::Image>()->sprite = ButtonPicture(picture);
  GameObject* label = Element(world, labelName, button->gameObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 4.0f},
                              {kTileSize.x - 8.0f, 30.0f});
  MakeReadout(label, 20.0f, TextAnchor::MiddleCenter)->text = I18n::Text(textKey);
  return button;
}

// Fills column 1, row 0 with three layers: the backing, the pressable face and the blocked
// overlay. It is put together by hand because the component needs each layer's image, which
// PictureButton does not return.
void BuildJunction(World& world, GameObject* shared, ConnectionController& junction) {
  GameObject* back =
      Element(world, "TrackBackButton", shared, {0.0f, 0.0f}, {0.0f, 0.0f}, {kColumn[1], kRow[0]}, kTileSize);
  auto* backing = back->AddComponent<ui::Image>();
  backing->sprite = ButtonPicture("TrackBack");
  junction.TrackBackButton = backing;

  // Six units smaller than the tile each way, 124 by 104, so a centred face leaves a 3-unit rim of
  // the backing showing.
  GameObject* face =
      Element(world, "ToggleTrackButton", back, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, kTileSize - Vector2{6, 6});
  auto* image = face->AddComponent<ui::Image>();
  image->sprite = ButtonPicture("TrackStraight");
  face->AddComponent<Button>();
  // The component gets the face's image, not its Button, along with both track pictures to choose
  // between. The face starts on the straight one.
  junction.ToggleTrackButton = image;
  junction.TrackStraight = ButtonPicture("TrackStraight");
  junction.TrackCurved = ButtonPicture("TrackCurved");
  GameObject* label =
      Element(world, "TrackText", face, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 4.0f}, {kTileSize.x - 8.0f, 30.0f});
  MakeReadout(label, 20.0f, TextAnchor::MiddleCenter)->text = I18n::Text("MobileGUI.Junction");

  // Over the face, and letting presses through to it: a blocked press is refused by the rule,
  // not swallowed by the picture.
  GameObject* blocked = Element(world, "DisabledImage", back, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, kTileSize);
  auto* overlay = blocked->AddComponent<ui::Image>();
  overlay->sprite = ButtonPicture("TrackDisabled");
  overlay->raycastTarget = false;
  junction.DisabledImage = overlay;
}

// The same slot is filled on the new and the old canvas, so the component holds two buttons for
// one action, and a change to one usually belongs on the other too.
void BuildCoupling(World& world, const DrivingInterface& ui, CoupleController& coupling) {
  coupling.CoupleSprite = ButtonPicture("CoupleSprite");
  coupling.DeCoupleSprite = ButtonPicture("DeCoupleSprite");
  coupling.CoupleButton =
      PictureButton(world, "CoupleButton", ui.canvasNew.get(), 0, 0, "CoupleSprite", "CoupleText", "MobileGUI.Couple");
  coupling.CoupleButtonOldInterface = PictureButton(world, "CoupleButtonOldInterface", ui.canvasOld.get(), 0, 0,
                                                    "CoupleSprite", "CoupleTextOld", "MobileGUI.Couple");
}

void BuildSecondEngine(World& world, const DrivingInterface& ui, DoubleEngineController& second) {
  second.NewDoubleEngineButton = PictureButton(world, "NewDoubleEngineButton", ui.canvasNew.get(), 0, 1,
                                               "DoubleEngineSprite", "DoubleEngineText", "MobileGUI.SecondEngine");
  second.DoubleEngineButton = PictureButton(world, "DoubleEngineButton", ui.canvasOld.get(), 0, 1, "DoubleEngineSprite",
                                            "DoubleEngineTextOld", "MobileGUI.SecondEngine");
}

void BuildDataSheet(World& world, const DrivingInterface& ui, TrainInfo& roster) {
  Handle<TrainInfo> sheet(&roster);
  Button* open = PictureButton(world, "TrainInfoButton", ui.canvasShared.get(), 1, 1, "TrainInfoSprite",
                               "TrainInfoButtonText", "MobileGUI.Info");
  open->onClick.Add(
      [sheet] {
        // The handle is tested at the press, so a click after the roster is gone does nothing.
        if (sheet) sheet->ToggleEngineInfo();
      },
      &roster);

  // A canvas of its own, so that the sheet stays up while the player reads it even when the
  // driving controls hide themselves.
  GameObject* root = ui.gui->gameObject();
  GameObject* panel = MakeCanvas(world, "TrainInfoPanel", root, 20);
  GameObject* box = Element(world, "TrainInfoBox", panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, kPanelSize);
  box->AddComponent<ui::Image>()->color = kPanelColour;
  // The title is 580 wide and ends at 608 of 720; the close button starts at 628, which leaves 20
  // units between them.
  GameObject* title = Element(world, "TrainInfoTitle", box, {0.0f, 1.0f}, {0.0f, 1.0f}, {28.0f, -18.0f},
                              {kPanelSize.x - 140.0f, 44.0f});
  MakeReadout(title, 30.0f, TextAnchor::MiddleLeft)->text = I18n::Text("MobileGUI.EngineInfo");
  // Starts 74 below the top and is 444 high, so it ends at 518 of 540, with 28 units free on
  // either side.
  GameObject* body = Element(world, "TrainInfoText", box, {0.0f, 1.0f}, {0.0f, 1.0f}, {28.0f, -74.0f},
                             {kPanelSize.x - 56.0f, kPanelSize.y - 96.0f});
  roster.TrainInfoText = MakeReadout(body, 24.0f, TextAnchor::UpperLeft);
  Button* close =
      MakeButton(world, "TrainInfoCloseButton", box, {1.0f, 1.0f}, {1.0f, 1.0f}, {-12.0f, -12.0f}, {80.0f, 64.0f});
  Label(world, "TrainInfoCloseLabel", close->gameObject(), "X", 32.0f);
  // Closing calls the same toggle as opening, so both buttons depend on the roster knowing whether
  // the sheet is up.
  close->onClick.Add(
      [sheet] {
        if (sheet) sheet->ToggleEngineInfo();
      },
      &roster);
  // Hidden only once its contents are built; the sheet starts closed.
  panel->SetActive(false);
  roster.TrainInfoPanel = panel;
}

}  // namespace

void BuildTrainControls(World& world, const DrivingInterface& ui, const TrainControlTargets& targets) {
  // One missing canvas leaves out every control, even those that would not use it. The test comes
  // before BeginBatch so that this return cannot leave a batch open; any new early exit below must
  // still reach EndBatch.
  if (!ui.gui || !ui.canvasShared || !ui.canvasOld || !ui.canvasNew) return;
  world.BeginBatch();
  if (targets.Junction) BuildJunction(world, ui.canvasShared.get(), *targets.Junction);
  if (targets.Coupling) BuildCoupling(world, ui, *targets.Coupling);
  if (targets.SecondEngine) BuildSecondEngine(world, ui, *targets.SecondEngine);
  if (targets.Roster) BuildDataSheet(world, ui, *targets.Roster);
  world.EndBatch();
}

}  // namespace fp
