/*
 * Holds the process's one TrainSeams; Reset assigns over it, so references from Get stay valid.
 */
#include "game/train/seams.h"

namespace fp {

TrainSeams& TrainSeams::Get() {
  static TrainSeams seams;
  return seams;
}

void TrainSeams::Reset() { Get() = TrainSeams{}; }

}  // namespace fp
