#include "content/train/cab_interiors.h"

namespace fp::content {

void FurnishCabs(World&, TrainController&, TrainViews&) {}

}  // namespace fp::content
