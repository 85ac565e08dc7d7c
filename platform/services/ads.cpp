/*
 * Imitates an advertising source without a network. Interstitials and their provider meet in one
 * shared record: the provider's settings decide how Load and Show end, and the list of live
 * interstitials lets CloseShowing reach them. Events fire inside the calls themselves, so state is
 * updated before each one.
 */
#include "platform/services/ads.h"

#include <algorithm>

#include "platform/core/log.h"

namespace fp {

// What the provider and its interstitials share: the interstitials outlive the provider safely
// (they stop loading and showing), and CloseShowing reaches every live one.
struct LocalAdShared {
  LocalAdProvider* provider = nullptr;
  std::vector<class LocalInterstitial*> live;
};

class LocalInterstitial : public InterstitialAd {
 public:
  LocalInterstitial(std::shared_ptr<LocalAdShared> shared, std::string slot)
      : shared_(std::move(shared)), slot_(std::move(slot)) {
    shared_->live.push_back(this);
  }
  // shared_ is still valid here, because members are destroyed after the destructor body.
  ~LocalInterstitial() override { std::erase(shared_->live, this); }

  void Load() override {
    LocalAdProvider* p = shared_->provider;
    if (!p) return;
    if (!p->reachable_) {
      // A failed load also discards an advertisement loaded earlier.
      loaded_ = false;
      OnAdFailedToLoad.Invoke("no network");
      return;
    }
    if (p->loadResult_ == LocalAdProvider::LoadResult::Fail) {
      loaded_ = false;
      OnAdFailedToLoad.Invoke("no advertisement available");
      return;
    }
    loaded_ = true;
    OnAdLoaded.Invoke();
  }
  bool IsLoaded() const override { return loaded_; }
  void Show() override {
    LocalAdProvider* p = shared_->provider;
    if (!loaded_ || showing_ || !p) return;
    loaded_ = false;  // one load, one showing
    showing_ = true;
    ++p->shown_;
    Log::Info("interstitial shown for slot " + slot_);
    // Close comes last because its handler may load again, and nothing here may then overwrite the
    // new state.
    if (p->closeAtOnce_) Close();
  }
  bool IsShowing() const override { return showing_; }
  const std::string& SlotId() const override { return slot_; }

  void Close() {
    if (!showing_) return;
    // Cleared before the event, so a handler that loads and shows again is not refused by Show.
    showing_ = false;
    OnAdClosed.Invoke();
  }

 private:
  std::shared_ptr<LocalAdShared> shared_;
  std::string slot_;
  bool loaded_ = false;
  bool showing_ = false;
};

LocalAdProvider::LocalAdProvider() : shared_(std::make_shared<LocalAdShared>()) { shared_->provider = this; }
LocalAdProvider::~LocalAdProvider() { shared_->provider = nullptr; }

std::unique_ptr<InterstitialAd> LocalAdProvider::CreateInterstitial(std::string slotId) {
  return std::make_unique<LocalInterstitial>(shared_, std::move(slotId));
}

void LocalAdProvider::CloseShowing() {
  // A close handler may load or destroy interstitials; walk a copy.
  const auto live = shared_->live;
  // An earlier handler may have destroyed an advertisement in the copy. Its destructor took it off
  // the shared list, so a pointer is used only while it is still listed there.
  for (LocalInterstitial* ad : live)
    if (std::find(shared_->live.begin(), shared_->live.end(), ad) != shared_->live.end()) ad->Close();
}

}  // namespace fp
