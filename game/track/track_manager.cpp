#include "game/track/track_manager.h"

#include "game/train/engine_info.h"
#include "game/train/train_controller.h"
#include "platform/core/log.h"

namespace fp {

void TrackManager::Start() {
  if (!Train)
    if (GameObject* player = GameObject::FindWithTag("Player")) Train = player->GetComponent<TrainController>();
  if (!TrackExtrusion) TrackExtrusion = GetComponent<fp::TrackExtrusion>();
}

void TrackManager::Update() {
  if (!Train || !TrackExtrusion) {
    if (!warned_) Log::Warning(!Train ? "TrackManager found null Train" : "TrackManager found null TrackExtrusion");
    warned_ = true;
    return;
  }
  warned_ = false;
  const EngineInfo* entry = Train->SelectedEntry();
  if (!entry) return;
  // Setting the scale rebuilds the mesh, so only a change of gauge may do it.
  if (TrackExtrusion->SideScale() != entry->TrackWidth) TrackExtrusion->SetSideScale(entry->TrackWidth);
}

}  // namespace fp
