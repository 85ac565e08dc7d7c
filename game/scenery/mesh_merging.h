// Mesh merging when a level starts, and the limit on what a projected decal lands on.
//
// CombineMesh merges every mesh below its object into one static mesh in world space and hides
// the sources (the object must stand at the origin, unrotated and unscaled). MeshMerger merges
// jointed pieces into one skinned mesh in which every piece stays a bone, so the pieces still
// move but draw at once. DecalProjector is a decal's box projector: it finds what the box reaches
// and gives the decal those receivers; CandidateFilter keeps a decal on its one exclusive
// receiver.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/render/effects.h"
#include "platform/render/material.h"
#include "platform/render/mesh_combiner.h"
#include "platform/render/renderers.h"

namespace fp {

class CombineMesh : public Component {
 public:
  FP_COMPONENT(CombineMesh)
  // Pieces placed in world space without objects of their own (a level's scenery, drawn by cells
  // of the map), merged together with the meshes below; let go of once merged.
  std::vector<CombineInstance> Pieces;
  int MergedPieces = 0;   // inputs in the merged mesh
  bool combined = false;  // merged already
  // Merges now, once: a level builder calls it while building, so that the level's first frame
  // (and anything that looks at the scene before it) finds the merged mesh.
  void Combine();
  void Start() override { Combine(); }
};

class MeshMerger : public Component {
 public:
  FP_COMPONENT(MeshMerger)
  std::vector<Handle<MeshFilter>> meshFilters;  // the pieces; every mesh below when empty
  std::shared_ptr<Material> material;           // the merged mesh's; the first piece's when not set
  void Start() override;
};

// The box projector of the decal on its object: at start (and when asked again) every object at
// or below `Search` whose mesh reaches into the decal's box is a receiver candidate. Those who
// asked hear of the candidates first and may strike some out; the rest become the receivers.
class DecalProjector : public Component {
 public:
  FP_COMPONENT(DecalProjector)
  Handle<GameObject> Search;  // where candidates are looked for: this object and all below it
  Handle<Decal> decal;        // the decal on the same object, found at start
  // The candidates have been collected; a handler may remove some.
  Event<std::vector<Handle<GameObject>>*> onCandidatesCollected;
  int Candidates = 0;  // how many the last projection found, before any were struck out

  // Collects the candidates, tells of them and sets the decal's receivers.
  void Project();
  void Start() override;
};

class CandidateFilter : public Component {
 public:
  FP_COMPONENT(CandidateFilter)
  Handle<GameObject> ExclusiveReceiver;  // the one object the decal may land on
  Handle<Decal> decal;                   // the decal on the same object, found at start
  // Drops every receiver but the exclusive one.
  void Filter();
  // Drops every candidate but the exclusive one (the box projector's notification).
  void Filter(std::vector<Handle<GameObject>>& candidates) const;
  // Registers with a box projector on the same object, if there is one.
  void Start() override;
  // Receivers given to the decal directly are kept to the exclusive one too.
  void LateUpdate() override { Filter(); }
};

}  // namespace fp
