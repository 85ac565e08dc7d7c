// Interstitial advertising: full-screen advertisements shown between scenes.
//
// Sections: InterstitialAd · AdProvider · LocalAdProvider
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"

namespace fp {

// ---------------------------------------------------------------------------------------------
// One interstitial slot. Events may fire from inside Load() and Show() (the local provider does)
// or later between frames (a real SDK); subscribe before loading.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  // Asks for an advertisement; OnAdLoaded or OnAdFailedToLoad follows.
  virtual void Load() = 0;
  // An advertisement is ready to show.
  virtual bool IsLoaded() const = 0;
  // Shows the loaded advertisement; OnAdClosed fires when the player closes it. Without a loaded
  // one nothing is shown and nothing fires.
  virtual void Show() = 0;
  // The advertisement is on screen.
  virtual bool IsShowing() const = 0;
  // The slot identifier it was created for.
  virtual const std::string& SlotId() const = 0;

  Event<> OnAdLoaded;                          // ready to show
  Event<const std::string&> OnAdFailedToLoad;  // with the reason
  Event<> OnAdClosed;                          // the player closed it
};

// ---------------------------------------------------------------------------------------------
// A source of interstitials.
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  // A new interstitial for the slot identifier (configuration given to the game).
  virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string slotId) = 0;
};

// ---------------------------------------------------------------------------------------------
// LocalAdProvider: never touches the network. Loads fail ("no network") unless it is told the
// network is there; then each load succeeds or fails as configured, and a shown advertisement
// closes at once or stays until CloseShowing().
class LocalAdProvider : public AdProvider {
 public:
  // What a load does when the network is there.
  enum class LoadResult { Succeed, Fail };

  LocalAdProvider();
  ~LocalAdProvider() override;
  LocalAdProvider(const LocalAdProvider&) = delete;
  LocalAdProvider& operator=(const LocalAdProvider&) = delete;

  std::unique_ptr<InterstitialAd> CreateInterstitial(std::string slotId) override;

  // Configuration; takes effect from the next Load() or Show().
  void SetReachable(bool reachable) { reachable_ = reachable; }
  bool reachable() const { return reachable_; }
  void SetLoadResult(LoadResult result) { loadResult_ = result; }
  // True: a shown advertisement closes inside Show(); false: it stays until CloseShowing().
  void SetCloseAtOnce(bool closeAtOnce) { closeAtOnce_ = closeAtOnce; }

  // Closes every advertisement on show, as if the player had tapped the close button.
  void CloseShowing();
  // Advertisements shown so far (for tests and the state dump).
  int shownCount() const { return shown_; }

 private:
  friend class LocalInterstitial;
  bool reachable_ = false;
  LoadResult loadResult_ = LoadResult::Succeed;
  bool closeAtOnce_ = true;
  int shown_ = 0;
  std::shared_ptr<struct LocalAdShared> shared_;  // outlives us while interstitials live
};

}  // namespace fp
