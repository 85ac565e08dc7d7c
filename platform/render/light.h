// Light: a directional (sun, moon), point (lamps) or spot (headlights) light.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace fp {

// The shape of a light.
enum class LightType { Directional, Point, Spot };
// Whether a light casts shadows (only the strongest directional light does).
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  FP_COMPONENT(Light)

  // The shape of the light; directional lights shine along the object's forward.
  LightType type = LightType::Point;
  // The light's colour.
  Color color = Color::white();
  // Multiplies the colour.
  float intensity = 1.0f;
  // Point and spot lights reach no farther than this.
  float range = 10.0f;
  // The full cone angle of a spot light, degrees.
  float spotAngle = 30.0f;
  // Shadows of a directional light (the quality level may still turn them off).
  LightShadows shadows = LightShadows::None;

  // The enabled lights of the current world, in creation order.
  static std::vector<Light*> allLights();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace fp
