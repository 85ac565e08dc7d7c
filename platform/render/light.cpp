/*
 * Keeps enabled lights in the process-wide live list; allLights filters that list to the current
 * world and returns a fresh vector.
 */
#include "platform/render/light.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/live_list.h"

namespace fp {

void Light::OnEnable() { detail::AddLive(this); }
void Light::OnDisable() { detail::RemoveLive(this); }
void Light::OnDestroy() { detail::RemoveLive(this); }

std::vector<Light*> Light::allLights() {
  std::vector<Light*> out;
  if (!World::HasCurrent()) return out;
  const World* w = &World::Current();
  for (Light* l : detail::LiveList<Light>())
    if (&l->world() == w) out.push_back(l);
  // The live list is in enabling order, so a light switched off and on moves to its end; sorting
  // by sequence undoes that.
  std::sort(out.begin(), out.end(),
            [](const Light* a, const Light* b) { return a->gameObject()->sequence() < b->gameObject()->sequence(); });
  return out;
}

}  // namespace fp
