/*
 * Collects placed meshes as combine instances, then merges them into a single shape and material
 * list for a vehicle model.
 */
#include "content/train/model_pieces.h"

#include "platform/render/primitives.h"

namespace fp::content {

const std::shared_ptr<Mesh>& ModelPieces::UnitBox() {
  static const std::shared_ptr<Mesh> box = Primitives::Box(Vector3::one());
  return box;
}

void ModelPieces::Add(const std::shared_ptr<Mesh>& mesh, Vector3 centre, Quaternion rotation, Vector3 scale,
                      std::shared_ptr<Material> material) {
  CombineInstance piece;
  piece.mesh = mesh;
  // Scale applies first, then rotation, then the move: a unit box scaled (2, 1, 4), unturned at
  // height 3, spans 2.5 to 3.5 in height.
  piece.transform = Matrix4x4::TRS(centre, rotation, scale);
  piece.material = std::move(material);
  pieces_.push_back(std::move(piece));
}

void ModelPieces::MergeInto(VehicleModel& model, const std::string& name) {
  if (pieces_.empty()) return;
  CombinedMesh merged = CombineMeshes(pieces_);
  merged.mesh->name = name;
  merged.mesh->RecalculateBounds();
  model.Shape = merged.mesh;
  model.Materials = std::move(merged.materials);
}

}  // namespace fp::content
