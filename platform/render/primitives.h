// Primitive meshes for content builders and tests. Every mesh is centred on its own origin,
// wound clockwise seen from outside, with normals, texture coordinates and bounds.
#pragma once

#include <memory>

#include "platform/render/mesh.h"

namespace fp::Primitives {

// A box of the given size, flat-shaded (four vertices a face).
std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
// A flat rectangle in the XZ plane facing up, divided into cells along each side.
std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int cells = 1);
// A cylinder standing along Y, with capped ends.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int sides = 24);
// A UV sphere.
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 12, int segments = 24);

}  // namespace fp::Primitives
