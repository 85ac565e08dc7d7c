/*
 * Runs two score screens that show achievement points or stored totals, one of which can also send
 * them to a games service. ShareScore signs in when a score is first posted, then posts it, and
 * the answer opens the board view. Answers may arrive after the screen is gone, so the callbacks
 * hold a handle and check it. GoogleLeaderBoards posts nothing: each GUI pass sizes its skin,
 * draws the share button where leaderboards are on and refreshes the labels.
 */
#include "game/progress/leaderboards.h"

#include "game/progress/achievement_status.h"
#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"
#include "platform/services/device.h"
#include "platform/core/log.h"
#include "platform/render/render_settings.h"

namespace fp {

namespace {
// Returned by reference so that UseServices can assign it. The pointer is not owned: whoever sets
// it must keep the service alive until it is replaced.
GamesServices*& Override() {
  static GamesServices* services = nullptr;
  return services;
}
LocalGamesServices& Local() {
  static LocalGamesServices services;
  return services;
}
// Kilometres unless the player chose otherwise (no key: metric).
bool MetricUnits() { return !Prefs::HasKey("Metric") || Prefs::GetString("Metric") == "True"; }
int32_t StoredTotal(const char* key) { return Prefs::HasKey(key) ? Prefs::GetInt(key) : 0; }
}  // namespace

GamesServices& ShareScore::Services() { return Override() ? *Override() : Local(); }
void ShareScore::UseServices(GamesServices* services) { Override() = services; }

namespace {
// Whole kilometres in the player's units, with the unit.
std::string Distance(int64_t kilometres, bool metric) {
  // The cast cuts the fraction: 100 km gives 62.1371 and shows 62 mi, while 1 km shows 0 mi.
  const int64_t d = metric ? kilometres : static_cast<int64_t>(static_cast<double>(kilometres) * 0.621371);
  return std::to_string(d) + (metric ? " km" : " mi");
}
}  // namespace

std::string DistanceLine(int32_t kilometres, bool metric) {
  return I18n::Text("Menu.Distance") + ":" + Distance(kilometres, metric);
}

std::string CrashesLine(int32_t crashes) { return I18n::Text("Menu.Crashes") + ":" + std::to_string(crashes); }

void ShareScore::Start() {
  thisLanguageManager = I18n::CurrentLanguage();
  Services().Activate();
  // Must come before the score is read, since TotalPoints stays 0 until the registry is built.
  AchievementStatus::EnsureInitiated();
  Score = static_cast<int32_t>(AchievementStatus::TotalPoints);
  Crashes = StoredTotal("Crashes");
  DistanceTraveled = StoredTotal("DistanceTraveled");
  Metric = MetricUnits();
  if (GameObject* view = LeaderboardView.get()) view->SetActive(false);
}

// Points are read afresh on each pass, while distance and crashes stay as Start read them.
void ShareScore::OnGUI() {
  AchievementStatus::EnsureInitiated();
  Score = static_cast<int32_t>(AchievementStatus::TotalPoints);
  if (Text* t = ScoreText.get()) t->text = std::to_string(AchievementStatus::TotalPoints);
  if (Text* t = DistanceText.get()) t->text = DistanceLine(DistanceTraveled, Metric);
  if (Text* t = CrashesText.get()) t->text = CrashesLine(Crashes);
}

void ShareScore::PostAllScores() {
  if (!Device::NetworkReachable()) return;
  PostScore();
  PostScoreCrashes();
  PostScoreDistance();
}

void ShareScore::PostScore() { Post(&ShareScore::Score, &ShareScore::LeaderBoard); }
void ShareScore::PostScoreCrashes() { Post(&ShareScore::Crashes, &ShareScore::CrashesLeaderBoard); }
void ShareScore::PostScoreDistance() { Post(&ShareScore::DistanceTraveled, &ShareScore::DistanceLeaderBoard); }

// Takes member pointers instead of values, so after a sign-in it reads the score and board id as
// they are when the answer comes. A refused sign-in posts nothing and leaves authenticated false,
// so the next post asks again.
void ShareScore::Post(int32_t ShareScore::*value, std::string ShareScore::*leaderboard) {
  if (authenticated) {
    ReportScoreGoogle(this->*value, this->*leaderboard);
    return;
  }
  const Handle<ShareScore> self(this);
  Services().SignIn([self, value, leaderboard](bool ok) {
    ShareScore* s = self.get();
    if (!s || !ok) return;
    s->authenticated = true;
    s->ReportScoreGoogle(s->*value, s->*leaderboard);
  });
}

void ShareScore::ReportScoreGoogle(int64_t value, const std::string& leaderboard) {
  const Handle<ShareScore> self(this);
  // The id is captured as a copy because the referenced string may be gone when the answer comes.
  // The view opens whatever the result; after several posts, the board answered last stays on
  // show.
  Services().PostScore(leaderboard, value, [self, leaderboard](bool) {
    if (ShareScore* s = self.get()) s->ShowView(leaderboard);
  });
  Posted.emplace_back(leaderboard, value);
}

void ShareScore::ShowView(const std::string& leaderboard) {
  Services().ShowLeaderboard(leaderboard);
  GameObject* view = LeaderboardView.get();
  if (!view) return;
  view->SetActive(true);
  std::vector<LeaderboardEntry> rows;
  // Rows are read only from the local service; with another one the list stays empty and the
  // labels below are cleared.
  if (auto* local = dynamic_cast<LocalGamesServices*>(&Services())) rows = local->Entries(leaderboard);
  std::string player;
  if (auto* local = dynamic_cast<LocalGamesServices*>(&Services())) player = local->playerName();
  const std::string name = leaderboard == LeaderBoard          ? I18n::Text("Menu.Achievements")
                           : leaderboard == CrashesLeaderBoard ? I18n::Text("Menu.Crashes")
                                                               : I18n::Text("Menu.Distance");
  // Every figure carries its unit (the distance board keeps kilometres and shows the player's
  // units), and the player's own row stands out.
  auto figure = [&](int64_t score) {
    if (leaderboard == LeaderBoard) return std::to_string(score) + " " + I18n::Text("Leaderboard.PointsUnit");
    if (leaderboard == CrashesLeaderBoard) return std::to_string(score) + " " + I18n::Text("Leaderboard.CrashesUnit");
    return Distance(score, Metric);
  };
  if (Text* t = LeaderboardTitle.get()) t->text = name;
  for (size_t i = 0; i < LeaderboardRows.size(); ++i) {
    Text* t = LeaderboardRows[i].get();
    if (!t) continue;
    // Labels are reused from board to board, so spare ones are emptied or rows of a longer board
    // would remain.
    if (i >= rows.size()) {
      t->text.clear();
      continue;
    }
    const bool own = !player.empty() && rows[i].Player == player;
    t->text = std::to_string(rows[i].Rank) + ".  " + rows[i].Player + "   " + figure(rows[i].Score) +
              (own ? "   " + I18n::Text("Leaderboard.You") : std::string());
    // Both colours are set each time, because the label may still be gold from the board shown
    // before.
    t->color = own ? Color{1.0f, 0.84f, 0.30f, 1.0f} : Color{0.97f, 0.97f, 0.97f, 1.0f};
  }
}

void ShareScore::CloseLeaderboard() {
  if (GameObject* view = LeaderboardView.get()) view->SetActive(false);
}

void ShareScore::BackToMenu() {
  if (world().scenes().Has("Menu3d")) world().scenes().LoadScene("Menu3d");
}

// ---------------------------------------------------------------------------------------------
// The score screen

GoogleLeaderBoards::SkinSizes GoogleLeaderBoards::FontSizesFor(int screenWidth) {
  struct Row {
    int minWidth;
    SkinSizes sizes;
  };
  static constexpr Row kRows[] = {{1200, {30, 30, 40}}, {901, {21, 25, 28}}, {601, {19, 19, 23}}};
  for (const Row& row : kRows)
    if (screenWidth >= row.minWidth) return row.sizes;
  return {14, 14, 18};
}

void GoogleLeaderBoards::Awake() {
  Score = StoredTotal("Score");
  Crashes = StoredTotal("Crashes");
  DistanceTraveled = StoredTotal("DistanceTraveled");
}

void GoogleLeaderBoards::Start() {
  thisLanguageManager = I18n::CurrentLanguage();
  Metric = MetricUnits();
}

void GoogleLeaderBoards::OnGUI() {
  // Cleared before the early return, so it reads false while the loading overlay hides the button.
  ShareButtonShown = false;
  if (LoadingBackground && LoadingBackground->activeInHierarchy()) return;
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  const SkinSizes sizes = FontSizesFor(Screen::width);
  ShareGUISkin.button.fontSize = sizes.button;
  ShareGUISkin.box.fontSize = sizes.box;
  ShareGUISkin.textArea.fontSize = sizes.textArea;

  const bool enabled = !Prefs::HasKey("Leaderboards") || Prefs::GetString("Leaderboards") == "True";
  if (ShowLeaderBoards && enabled) {
    // On a 1000 by 500 screen the button is 250 by 75 at (125, 310), the picture a 60-pixel square
    // at (132.5, 317.5), and the caption fills the 175 pixels from x = 200.
    const Rect rect(0.125f * w, 0.62f * h, 0.25f * w, 0.15f * h);
    ShareButtonShown = true;
    if (GUI::Button(rect, "", ShareGUISkin.button)) ShareScore();
    // The picture on the left of the button, its caption beside it.
    if (ShareButton)
      GUI::DrawTexture(
          Rect(rect.x + rect.height * 0.1f, rect.y + rect.height * 0.1f, rect.height * 0.8f, rect.height * 0.8f),
          ShareButton);
    // A copy, so centring the caption leaves the skin's own button style unchanged.
    GUIStyle caption = ShareGUISkin.button;
    caption.alignment = TextAnchor::MiddleCenter;
    GUI::Label(Rect(rect.x + rect.height, rect.y, rect.width - rect.height, rect.height), I18n::Text("Menu.Share"),
               caption);
  }
  if (Text* t = ScoreText.get()) t->text = I18n::Text("Menu.Score") + std::to_string(Score);
  if (Text* t = DistanceText.get()) t->text = DistanceLine(DistanceTraveled, Metric);
  if (Text* t = CrashesText.get()) t->text = CrashesLine(Crashes);
}

void GoogleLeaderBoards::ShareScore() { Log::Info("Share Score"); }

}  // namespace fp
