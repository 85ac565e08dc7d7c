// ModelPieces: the placed shapes of one procedural model, merged into one mesh with a material
// per colour. The vehicle and cab kits build on it with their own shapes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/train/vehicle_models.h"
#include "platform/math/math.h"
#include "platform/render/mesh_combiner.h"

namespace fp::content {

class ModelPieces {
 public:
  // A unit box (1 x 1 x 1), shared by every model.
  static const std::shared_ptr<Mesh>& UnitBox();

  // Places a unit mesh at centre, turned and scaled, drawn in material.
  void Add(const std::shared_ptr<Mesh>& mesh, Vector3 centre, Quaternion rotation, Vector3 scale,
           std::shared_ptr<Material> material);
  // True when nothing was placed.
  bool empty() const { return pieces_.empty(); }
  // Merges the pieces into model's shape and materials (nothing when no piece was placed).
  void MergeInto(VehicleModel& model, const std::string& name);

 private:
  std::vector<CombineInstance> pieces_;
};

}  // namespace fp::content
