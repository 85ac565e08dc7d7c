// Procedural people: a figure of a few pieces with legs and arms that swing from hips and
// shoulders, in one of a few outfits and sizes, simple (boxes) or detailed (rounded limbs, hands,
// hair, shoes, sometimes a bag). Every figure carries the walk cycle "NewPassengerWalk" on an
// Animation component; its limbs are the children "LeftLeg", "RightLeg", "LeftArm", "RightArm"
// of the root, so other walkers (drivers, station staff) can reuse it as it is.
#pragma once

#include <memory>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/core/core.h"
#include "platform/render/mesh_combiner.h"

namespace fp::content {

// One way of being dressed and built.
struct FigureLook {
  Color Shirt;
  Color Trousers;
  Color Skin;
  Color Hair;
  float Height = 1.75f;  // head to toe, world units
  float Build = 1.0f;    // width factor
  bool Bag = false;      // carries a bag (detailed figures only)
};

// The outfits and sizes figures are made in.
int FigureLookCount();
const FigureLook& FigureLookAt(int index);

// Builds a standing figure of look `lookIndex` at the world origin: the root stands on its feet,
// facing +Z.
GameObject* BuildFigure(World& world, int lookIndex, bool detailed, const std::string& name = "Person");

// The same figure standing still, as pieces placed by `placement` (feet at its origin, facing its
// +Z), for merging a platform's waiting people into one mesh.
std::vector<CombineInstance> StandingFigurePieces(int lookIndex, bool detailed, const Matrix4x4& placement);

// The walk cycle: legs and arms swing in opposition, one stride a second.
std::shared_ptr<AnimationClip> WalkCycleClip();

}  // namespace fp::content
