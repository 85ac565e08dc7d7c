/*
 * Each frame shows the driver figure picked in Start from the store, and none while the train
 * reports InsideCab.
 */
#include "game/train/driver_controller.h"

#include "game/train/train_controller.h"
#include "platform/prefs/prefs.h"

namespace fp {

void DriverController::Start() { SelectedDriverIndex = Prefs::GetInt("SelectedDriverIndex", 0); }

void DriverController::Update() {
  const TrainController* train = MyTrainController.get();
  const bool inside = train && train->InsideCab;
  for (size_t i = 0; i < DriverModels.size(); ++i) {
    const bool shown = !inside && static_cast<int>(i) == SelectedDriverIndex;
    // SetActive runs only on a change; an index outside DriverModels shows nobody.
    if (DriverModels[i] && DriverModels[i]->activeSelf() != shown) DriverModels[i]->SetActive(shown);
  }
}

}  // namespace fp
