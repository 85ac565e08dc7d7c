// Two surface effects: Decal (a picture projected onto chosen objects, for graffiti and
// liveries) and Outline (a flat-coloured rim around chosen objects, for the editor's selection).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/render/material.h"

namespace fp {

class GameObject;

// Decal: projects its material's texture along the object's forward through a box: the
// object's transform maps the unit cube (-0.5..0.5 on each axis) onto the box. Only the
// receivers' renderers (and their children's) show it.
class Decal : public Component {
 public:
  FP_COMPONENT(Decal)
  // The picture (mainTexture) and its tint (color, alpha blends it).
  std::shared_ptr<Material> material;
  // The objects that receive the picture.
  std::vector<Handle<GameObject>> receivers;
  // Also the renderers below each receiver (a whole train car, not only its body).
  bool includeChildren = true;

  // Adds a receiver once.
  void AddReceiver(GameObject* receiver);
  // True when a world point lies inside the projection box.
  bool Contains(Vector3 world) const;
  // The texture coordinate the decal shows at a world point (meaningful inside the box).
  Vector2 ProjectedUV(Vector3 world) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// Outline: a rim of flat colour around this object's renderers (and its children's), drawn
// as the back faces of a slightly grown copy of each mesh.
class Outline : public Component {
 public:
  FP_COMPONENT(Outline)
  // The rim's colour.
  Color outlineColor = Color::yellow();
  // The rim's thickness in the mesh's own units (world units for unscaled objects).
  float outlineWidth = 0.05f;
  // Also outlines the renderers below this object.
  bool includeChildren = true;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace fp
