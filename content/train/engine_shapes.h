// The round and lettered parts of the engines' bodies, made as meshes of their own: turned
// shapes (domes, chimneys, whistles, lamps), lofted bodies (streamlined noses, tube-stock and
// metro car bodies) and the painted letters and numbers of the liveries. Round surfaces carry
// normals averaged across their faces, so they shade smoothly under the sun.
//
// Sections: turned shapes · lofts · lettering
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/mesh.h"

namespace fp {
struct RosterRow;
}

namespace fp::content {

// --- turned shapes ---

// A shape turned about the Y axis from a profile of (radius, height) points listed bottom to
// top; a radius of 0 closes the shape there. Open ends get flat caps.
std::shared_ptr<Mesh> TurnedShape(const std::vector<Vector2>& profile, int sides = 16);

// --- lofts ---

// One cross-section of a loft: a rounded rectangle (a superellipse) standing at z.
struct LoftSection {
  float z = 0.0f;          // along the body
  float halfWidth = 1.0f;  // half the width across
  float bottom = 0.0f;     // underside height
  float top = 1.0f;        // top height
  float square = 4.0f;     // 2 is an ellipse; higher is squarer (a carbody's section is 6 to 10)
};

// A body lofted through sections listed rear to front, closed at both ends.
std::shared_ptr<Mesh> LoftedBody(const std::vector<LoftSection>& sections, int around = 24);

// --- lettering ---

// The painted text in one line, as flat quads facing +X that read from -Z to +Z, one unit tall
// and starting at z = 0 (letters not in the painted alphabet are left as gaps).
std::shared_ptr<Mesh> LetteringMesh(std::string_view text);
// The length of that line along Z, in units of its height.
float LetteringLength(std::string_view text);

// The number an engine carries on its sides: the first fleet number its other names give
// ("LNER 4472, BR 60103" gives "4472"), or one of its own made from its name.
std::string EngineNumber(const RosterRow& row);
// The name its owner painted on it: the first railway of its Operated text, in capitals,
// shortened to initials when too long to paint ("Norfolk and Western Railway" gives "N&W");
// empty for owners that are not one railway ("the toy railway", "US short lines").
std::string OwnerLettering(const RosterRow& row);

}  // namespace fp::content
