// Games services: the signed-in player and the leaderboards scores are posted to.
//
// Sections: GamesServices · LocalGamesServices
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

// One row of a leaderboard.
struct LeaderboardEntry {
  std::string Player;
  int64_t Score = 0;
  int Rank = 0;  // 1 for the best
};

// ---------------------------------------------------------------------------------------------
// Callbacks may run inside the call (the local provider) or later between frames (a real one).
class GamesServices {
 public:
  virtual ~GamesServices() = default;
  // Prepares the service; the other calls fail until it has run.
  virtual void Activate() = 0;
  // Signs the local user in; done(true) on success.
  virtual void SignIn(std::function<void(bool)> done) = 0;
  virtual bool IsSignedIn() const = 0;
  // Posts a score to a leaderboard identifier; done(true) once it is kept.
  virtual void PostScore(std::string_view leaderboardId, int64_t score, std::function<void(bool)> done) = 0;
  // Shows a leaderboard (every leaderboard when the id is empty).
  virtual void ShowLeaderboard(std::string_view leaderboardId = {}) = 0;
};

// ---------------------------------------------------------------------------------------------
// LocalGamesServices: leaderboards in an SQLite file of the data directory (services.db, tables
// of its own), best score per player. Showing a leaderboard hands its rows to the show handler
// (the interface draws them) and writes them to the log.
class LocalGamesServices : public GamesServices {
 public:
  // The database file; <data dir>/services.db when empty.
  explicit LocalGamesServices(std::filesystem::path database = {}, std::string playerName = {});
  ~LocalGamesServices() override;
  LocalGamesServices(const LocalGamesServices&) = delete;
  LocalGamesServices& operator=(const LocalGamesServices&) = delete;

  void Activate() override;
  void SignIn(std::function<void(bool)> done) override;
  bool IsSignedIn() const override { return signedIn_; }
  void PostScore(std::string_view leaderboardId, int64_t score, std::function<void(bool)> done) override;
  void ShowLeaderboard(std::string_view leaderboardId = {}) override;

  // The rows of a leaderboard, best first.
  std::vector<LeaderboardEntry> Entries(std::string_view leaderboardId);
  // Receives what ShowLeaderboard shows: the leaderboard id and its rows.
  void SetShowHandler(std::function<void(const std::string&, const std::vector<LeaderboardEntry>&)> handler) {
    showHandler_ = std::move(handler);
  }
  // The database file in use.
  const std::filesystem::path& database() const { return path_; }
  // The local player's name ($USER, or "Player").
  const std::string& playerName() const { return player_; }

 private:
  bool Open();

  std::filesystem::path path_;
  std::string player_;
  struct Db;
  std::unique_ptr<Db> db_;
  bool activated_ = false;
  bool signedIn_ = false;
  std::function<void(const std::string&, const std::vector<LeaderboardEntry>&)> showHandler_;
};

}  // namespace fp
