/*
 * Holds the one process-wide set of train hooks and reports which are filled. Installing code
 * assigns callables through the shared reference, train code calls them through that same
 * reference, and the report reads whichever set it is called on.
 */
#include "game/train/seams.h"

namespace fp {

// The set is built on the first call, so it is ready even during another file's static
// initialisation; later writes to hooks take no lock.
TrainSeams& TrainSeams::Get() {
  static TrainSeams seams;
  return seams;
}

// Assigns over the same object, so references already obtained stay valid, while the old callables
// and whatever they captured are destroyed.
void TrainSeams::Reset() { Get() = TrainSeams{}; }

std::vector<std::pair<std::string_view, bool>> TrainSeams::Hooks() const {
  // Written by hand: a hook added to a seam but not here goes unreported. The names view string
  // literals, so they outlive the set; the flags are a snapshot.
  return {
      {"achievements.EnsureBuilt", static_cast<bool>(achievements.EnsureBuilt)},
      {"achievements.EarnAchievements", static_cast<bool>(achievements.EarnAchievements)},
      {"achievements.isAchievementEarned", static_cast<bool>(achievements.isAchievementEarned)},
      {"achievements.IncrementSubwayStationCount", static_cast<bool>(achievements.IncrementSubwayStationCount)},
      {"achievements.SaveEngineInfo", static_cast<bool>(achievements.SaveEngineInfo)},
      {"achievements.LoadEngineInfo", static_cast<bool>(achievements.LoadEngineInfo)},
      {"interface.ClearBrakeFlag", static_cast<bool>(interface.ClearBrakeFlag)},
      {"sceneLoading.PreloadInterstitial", static_cast<bool>(sceneLoading.PreloadInterstitial)},
      {"sceneLoading.ShowInterstitialAndLeave", static_cast<bool>(sceneLoading.ShowInterstitialAndLeave)},
      {"sceneLoading.LeaveThroughLoader", static_cast<bool>(sceneLoading.LeaveThroughLoader)},
      {"spacing.CartSpacerOf", static_cast<bool>(spacing.CartSpacerOf)},
      {"spacing.CarCoupleStatusOf", static_cast<bool>(spacing.CarCoupleStatusOf)},
      {"spacing.IsHeldLooseCar", static_cast<bool>(spacing.IsHeldLooseCar)},
      {"spacing.ReleaseLooseCar", static_cast<bool>(spacing.ReleaseLooseCar)},
      {"coupling.SetEngineCoupling", static_cast<bool>(coupling.SetEngineCoupling)},
      {"pacer.SetPacerCar", static_cast<bool>(pacer.SetPacerCar)},
      {"graffiti.TrainChanged", static_cast<bool>(graffiti.TrainChanged)},
      {"graffiti.ChooserTrainChanged", static_cast<bool>(graffiti.ChooserTrainChanged)},
      {"graffiti.ChooserGraffitiOn", static_cast<bool>(graffiti.ChooserGraffitiOn)},
  };
}

}  // namespace fp
