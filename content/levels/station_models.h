// What makes a platform read as a station: the light line along its edge, lamps, a shelter,
// benches and boards bearing the station's name, lettered into a texture by the game's own
// signwriter's alphabet (capitals, figures and the accents the line names use).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/levels/level_data.h"
#include "content/levels/scenery_meshes.h"
#include "platform/core/component.h"
#include "platform/render/texture.h"

namespace fp::content {

// On every station object: what stands on its platform, for the state dump and the tests.
class StationDress : public Component {
 public:
  FP_COMPONENT(StationDress)
  std::string SignText;  // what the name boards say
  int NameBoards = 0;
  int Lamps = 0;
  int Benches = 0;
  bool Shelter = false;
  int Waiting = 0;  // people waiting on the platform (filled by the passengers' dressing)
};

// The station's name as its boards letter it: capitals, accents kept.
std::string SignLettering(const std::string& name);
// A board's face: white capitals on the board's colour inside a white rim, sized to the name.
std::shared_ptr<Texture2D> NameBoardTexture(const std::string& name, Color board);

// The platform's furniture in the station object's frame (x across, away from the track on +x
// when `away` is 1, z along the platform, y up from the platform's top): edge line, lamps,
// benches, kept clear of a shelter `shelterLength` long in the middle; the counts go into dress.
std::vector<CombineInstance> PlatformFurniture(const LevelStation& station, float away, float shelterLength,
                                               StationDress& dress);
// The name boards: one facing each end of the platform and a few along it facing the track.
std::vector<CombineInstance> NameBoards(const LevelStation& station, float away, const std::shared_ptr<Material>& face,
                                        StationDress& dress);

}  // namespace fp::content
