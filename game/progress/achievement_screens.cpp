/*
 * Shows the achievement table a page at a time and announces rows not yet reported. The list
 * screen maps each label line to table row DisplayIndex plus the line's place, and paging only
 * moves DisplayIndex and redraws. The message box polls the same table every frame, shows a
 * pending row, marks it reported, saves, and hides again after a delay. Both have the table
 * initiated before reading it, and both look up the player's language through numbered text keys.
 */
#include "game/progress/achievement_screens.h"

#include "game/progress/achievement_status.h"
#include "platform/i18n/i18n.h"

namespace fp {

namespace {
constexpr Color kEarned{1.0f, 0.92f, 0.016f, 1.0f};
constexpr Color kNotEarned{0.5f, 0.5f, 0.5f, 1.0f};

void Show(const Handle<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->text = text;
}
}  // namespace

std::string AchievementTextKey(int row, bool description) {
  // Rows count from 1 here, while the table counts from 0: table row 2 has the title key
  // "Achievement.Title3".
  return std::string(description ? "Achievement.Description" : "Achievement.Title") + std::to_string(row);
}

std::string AchievementGloss(int row, bool description) {
  const std::string key = AchievementTextKey(row, description);
  // Testing first lets callers take an empty string as the sign that the language has no such
  // text.
  return I18n::HasText(key) ? I18n::Text(key) : std::string();
}

namespace {
// "Title: description" in the player's language, or "" when the language has neither.
std::string GlossLine(int row) {
  const std::string title = AchievementGloss(row, false), description = AchievementGloss(row, true);
  if (title.empty()) return description;
  return description.empty() ? title : title + ": " + description;
}
}  // namespace

// =============================================================================================
// AchievementController

void AchievementController::Start() {
  AchievementStatus::EnsureInitiated();
  DisplayAchievementList();
}

void AchievementController::DisplayAchievementList() {
  const auto& rows = AchievementStatus::AchievementList;
  const int n = static_cast<int>(rows.size());
  // The titles set the number of lines; the other label lists may be shorter, hence the size
  // checks below.
  const size_t lines = AchievementTitles.size();
  for (size_t i = 0; i < lines; ++i) {
    const int row = DisplayIndex + static_cast<int>(i);
    const bool exists = row >= 0 && row < n;
    const Achievement* a = exists ? &rows[static_cast<size_t>(row)] : nullptr;
    Show(AchievementTitles[i], a ? a->AchievementTitle : "");
    if (i < AchievementValues.size()) Show(AchievementValues[i], a ? std::to_string(a->AchievementValue) : "");
    if (i < AchievementDescriptions.size()) Show(AchievementDescriptions[i], a ? a->AchievementDescription : "");
    if (i < AchievementGlosses.size()) Show(AchievementGlosses[i], a ? GlossLine(row + 1) : "");
    if (i < AchievementImage.size())
      if (ui::Image* marker = AchievementImage[i].get()) {
        // Past the end of the table the marker is switched off, while the texts are only emptied.
        marker->SetEnabled(exists);
        if (a) marker->color = a->Earned ? kEarned : kNotEarned;
      }
  }
  Show(TotalAchievementPoints, std::to_string(AchievementStatus::CalculateTotalPoints()));
}

void AchievementController::NextPage() {
  const int n = static_cast<int>(AchievementStatus::AchievementList.size());
  DisplayIndex += DisplayMax;
  // With 12 rows and pages of 5 the index runs 0, 5, 10, and then 15 wraps to 0.
  if (DisplayIndex >= n) DisplayIndex = 0;
  DisplayAchievementList();
}

void AchievementController::PrevPage() {
  const int n = static_cast<int>(AchievementStatus::AchievementList.size());
  if (DisplayIndex == 0 && DisplayMax > 0) DisplayIndex = n + (n % DisplayMax) - 2;
  // Stepping back by 5 from row 3 stops at 0, since -2 is no row.
  DisplayIndex = std::max(DisplayIndex - DisplayMax, 0);
  if (DisplayIndex > n) DisplayIndex = 0;
  DisplayAchievementList();
}

void AchievementController::DeleteAllAchievements() { AchievementStatus::DeleteAllAchievments(); }

void AchievementController::BackToMenu() {
  if (world().scenes().Has("Menu3d")) world().scenes().LoadScene("Menu3d");
}

// =============================================================================================
// AchievementMessage

void AchievementMessage::Start() {
  if (GameObject* box = MessageBox.get()) box->SetActive(false);
}

void AchievementMessage::Update() {
  AchievementStatus::EnsureInitiated();
  auto& rows = AchievementStatus::AchievementList;
  for (size_t i = 0; i < rows.size(); ++i) {
    Achievement& a = rows[i];
    // A false Reported alone brings a row up; Earned is not looked at, so whatever clears Reported
    // asks for a message.
    if (a.Reported) continue;
    if (GameObject* box = MessageBox.get()) box->SetActive(true);
    a.Reported = true;
    // The row's own title and description are the store's keys, in the table's language; the
    // player reads them in theirs, and the gloss below would only repeat them.
    const int row = static_cast<int>(i) + 1;
    const std::string title = AchievementGloss(row, false), description = AchievementGloss(row, true);
    // Title and description fall back to the table's text separately, so one may be translated
    // without the other.
    Show(AchievementTitle, title.empty() ? a.AchievementTitle : title);
    Show(AchievementValue, std::to_string(a.AchievementValue));
    Show(AchievementDescription, description.empty() ? a.AchievementDescription : description);
    Show(AchievementGlossText, "");
    AchievementStatus::SaveAchievements();
    StartCoroutine(HideAfter());
  }
}

Routine AchievementMessage::HideAfter() {
  co_await WaitForSeconds(4.0f);
  if (GameObject* box = MessageBox.get()) box->SetActive(false);
}

}  // namespace fp
