// The cars as a player sees them: every car set in colour, coaches showing their seats through
// the glass, open cars' loads low in the chase view; and the cab each engine is driven from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/chooser/graffiti_designs.h"
#include "content/train/cab_interiors.h"
#include "content/train/train_builder.h"
#include "content/train/train_looks.h"
#include "content/train/vehicle_models.h"
#include "game/train/roster.h"
#include "game/train/train_controller.h"
#include "platform/prefs/prefs.h"
#include "platform/render/effects.h"
#include "tests/support/headless_world.h"

namespace fp::content {
namespace {

// A car seen from its right side and from above, as the chase and trackside cameras look at
// it, drawn orthographically with a depth buffer: which material is nearest at every pixel,
// and whether glass lies in front of it.
class CarView {
 public:
  static constexpr float kPerUnit = 10.0f, kHalfLength = 15.0f, kTop = 7.0f, kBottom = -2.0f;
  static constexpr float kDown = 25.0f;  // degrees the view looks down
  static constexpr int kWide = static_cast<int>(2 * kHalfLength * kPerUnit);
  static constexpr int kHigh = static_cast<int>((kTop - kBottom) * kPerUnit);

  explicit CarView(const VehicleModel& model)
      : opaque_(Pixels(), -1), depth_(Pixels(), -1e9f), glassDepth_(Pixels(), -1e9f), model_(model) {
    const Mesh& mesh = *model.Shape;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const SubMesh run = mesh.subMeshes.empty() ? SubMesh{0, static_cast<uint32_t>(mesh.triangles.size())}
                                                 : mesh.subMeshes[static_cast<size_t>(s)];
      const bool glass = model.Materials[static_cast<size_t>(s)]->shader == ShaderKind::Transparent;
      for (uint32_t t = run.indexStart; t + 2 < run.indexStart + run.indexCount; t += 3) {
        Vector3 p[3];
        for (uint32_t k = 0; k < 3; ++k) p[k] = Project(mesh.vertices[mesh.triangles[t + k]]);
        Triangle(p, s, glass);
      }
    }
  }

  // Material index to the share of the drawn pixels it covers.
  std::map<int, float> Shares() const {
    std::map<int, int> counts;
    int drawn = 0;
    for (int m : opaque_)
      if (m >= 0) ++counts[m], ++drawn;
    std::map<int, float> shares;
    for (auto [m, n] : counts) shares[m] = static_cast<float>(n) / static_cast<float>(drawn);
    return shares;
  }
  // Pixels seen through glass, and of those the ones where the surface behind lies well inside
  // the body (not its own wall) and is not painted in the body's colour.
  std::pair<int, int> ThroughGlass(Color body) const {
    int glass = 0, inside = 0;
    for (size_t i = 0; i < opaque_.size(); ++i) {
      if (glassDepth_[i] <= depth_[i]) continue;
      ++glass;
      if (opaque_[i] < 0) continue;
      const Color c = model_.Materials[static_cast<size_t>(opaque_[i])]->color;
      const bool bodyPaint = std::fabs(c.r - body.r) + std::fabs(c.g - body.g) + std::fabs(c.b - body.b) < 0.02f;
      if (glassDepth_[i] - depth_[i] > 0.3f && !bodyPaint) ++inside;
    }
    return {glass, inside};
  }

 private:
  static size_t Pixels() { return static_cast<size_t>(kWide * kHigh); }

  // Screen x along the car, screen y up the view, and depth towards the viewer.
  static Vector3 Project(Vector3 v) {
    const float a = kDown * 3.14159265f / 180.0f;
    const float up = v.y * std::cos(a) - v.x * std::sin(a);
    const float towards = v.x * std::cos(a) + v.y * std::sin(a);
    return {(v.z + kHalfLength) * kPerUnit, (up - kBottom) * kPerUnit, towards};
  }

  void Triangle(const Vector3 (&p)[3], int material, bool glass) {
    const Vector3 a = p[0], b = p[1], c = p[2];
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(kWide - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(kHigh - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float qx = static_cast<float>(x) + 0.5f, qy = static_cast<float>(y) + 0.5f;
        const float w0 = ((b.x - qx) * (c.y - qy) - (b.y - qy) * (c.x - qx)) / area;
        const float w1 = ((c.x - qx) * (a.y - qy) - (c.y - qy) * (a.x - qx)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float depth = w0 * a.z + w1 * b.z + w2 * c.z;
        const size_t i = static_cast<size_t>(y * kWide + x);
        if (glass) {
          glassDepth_[i] = std::max(glassDepth_[i], depth);
        } else if (depth > depth_[i]) {
          depth_[i] = depth;
          opaque_[i] = material;
        }
      }
  }

  std::vector<int> opaque_;
  std::vector<float> depth_, glassDepth_;
  const VehicleModel& model_;
};

bool Passenger(CarKind kind) {
  return kind == CarKind::Coach || kind == CarKind::SmallCoach || kind == CarKind::HighSpeedCoach ||
         kind == CarKind::SubwayCar;
}

class CarSetView : public ::testing::TestWithParam<int> {};

TEST_P(CarSetView, EveryCarShowsInMoreThanOneColourAndCoachesShowTheirInsides) {
  const int set = GetParam();
  const CarSetLook& look = CarSetLookAt(set);
  ModelLibrary library;
  for (int position = 0; position < look.cars; ++position) {
    SCOPED_TRACE(std::string(train::kCarSets[static_cast<size_t>(set)].name) + " car " + std::to_string(position));
    const CarKind kind = CarKindAt(set, position);
    const VehicleModel& model = library.Car(set, position);
    if (kind == CarKind::CameraDolly) continue;
    ASSERT_TRUE(model.Shape);
    const CarView view(model);
    // At least two colours each cover a twentieth of the car as it is seen.
    int colours = 0;
    for (auto [material, share] : view.Shares()) colours += share >= 0.05f ? 1 : 0;
    EXPECT_GE(colours, 2);
    if (!Passenger(kind)) continue;
    // The windows are glass, and through a good part of them the seats, lining and floor show.
    const auto [glass, inside] = view.ThroughGlass(look.randomColours ? Color{} : look.body);
    EXPECT_GT(glass, 0) << "no window glass";
    EXPECT_GE(static_cast<float>(inside), 0.3f * static_cast<float>(glass))
        << inside << " of " << glass << " glass pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(AllSets, CarSetView, ::testing::Range(0, train::kCarSetCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(train::kCarSets[static_cast<size_t>(info.param)].name);
                         });

// The share of a 16:9 view the box's outline covers, seen through a camera at `eye` looking at
// `at` with a vertical field of view in degrees.
float ShareOfView(const Bounds& box, Vector3 eye, Vector3 at, float fieldOfView) {
  const Vector3 forward = (at - eye).normalized();
  const Vector3 right = Vector3::Cross(Vector3::up(), forward).normalized();
  const Vector3 up = Vector3::Cross(forward, right);
  const float tanHalf = std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f), aspect = 16.0f / 9.0f;
  float x0 = 1, x1 = -1, y0 = 1, y1 = -1;
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 p{corner & 1 ? box.max().x : box.min().x, corner & 2 ? box.max().y : box.min().y,
                    corner & 4 ? box.max().z : box.min().z};
    const Vector3 d = p - eye;
    const float depth = std::max(0.1f, Vector3::Dot(d, forward));
    const float x = Vector3::Dot(d, right) / (depth * tanHalf * aspect), y = Vector3::Dot(d, up) / (depth * tanHalf);
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  const float w = std::clamp(x1, -1.0f, 1.0f) - std::clamp(x0, -1.0f, 1.0f);
  const float h = std::clamp(y1, -1.0f, 1.0f) - std::clamp(y0, -1.0f, 1.0f);
  return std::max(0.0f, w) * std::max(0.0f, h) / 4.0f;
}

TEST(CarLoads, AFlatCarsLoadLeavesMostOfTheChaseViewClear) {
  // The chase camera stands behind, above and beside the engine's point; the nearest a car can be
  // is right under it.
  ChaseCamera chase;
  const Vector3 eye{chase.Aside, chase.Above, -chase.Behind};
  const Vector3 at{0, 2.0f, chase.LookAhead};
  struct Case {
    int set;
    float tallest;  // the load's top: timber and steel low enough to see the line over them
  };
  constexpr float kDeck = 1.45f;  // the loads stand on it
  for (const Case c : {Case{16, 2.9f}, Case{44, 2.9f}, Case{47, 2.9f}, Case{21, 4.0f}}) {
    SCOPED_TRACE(train::kCarSets[static_cast<size_t>(c.set)].name);
    ModelLibrary library;
    const Mesh& mesh = *library.Car(c.set, 0).Shape;
    Bounds load;
    bool any = false;
    for (const Vector3& v : mesh.vertices) {
      if (v.y <= kDeck + 0.01f) continue;
      const Vector3 p = v + Vector3{0, 0, -chase.Behind};
      if (!any) load = Bounds{p, Vector3::zero()};
      load.Encapsulate(p);
      any = true;
    }
    ASSERT_TRUE(any) << "the car carries a load";
    EXPECT_LE(load.max().y, c.tallest);
    EXPECT_LE(ShareOfView(load, eye, at, 55.0f), 0.2f);
  }
}

class CarGraffitiTest : public fp::testing::WorldTest {};

// A coach's design lands on its sides as it always did (walls, windows, doors), and not on the
// seats and the far wall seen through its glass.
TEST_F(CarGraffitiTest, ACoachsDesignLandsOnItsSidesAndNotOnItsInside) {
  constexpr int kSet = 22;  // green coaches
  GameObject* player = Make("Train");
  auto* train = player->AddComponent<TrainController>();
  GameObject* set = Make("WagonGreen", player->transform());
  GameObject* car = Make("WagonGreenCar0", set->transform());
  train->CarSets[kSet].emplace_back(set);
  ASSERT_EQ(AddCarGraffitiDecals(world, *train), 2);
  ModelLibrary library;
  const Mesh& coach = *library.Car(kSet, 0).Shape;
  int decals = 0;
  for (Transform* child : car->transform()->children()) {
    const Decal* decal = child->gameObject()->GetComponent<Decal>();
    if (!decal) continue;
    ++decals;
    // It paints the faces turned against its direction: the side it stands on.
    const Vector3 towards = child->forward();
    const float side = towards.x > 0.0f ? -1.0f : 1.0f;
    int skin = 0;
    for (size_t i = 0; i < coach.vertices.size(); ++i) {
      const Vector3 v = coach.vertices[i];
      if (Vector3::Dot(coach.normals[i], towards) > -0.5f || !decal->Contains(v)) continue;
      EXPECT_GT(v.x * side, 1.1f) << "painted inside the coach at " << v.x << ", " << v.y << ", " << v.z;
      skin += v.x * side > 1.4f ? 1 : 0;
    }
    EXPECT_GT(skin, 100) << "the coach's side is painted";
  }
  EXPECT_EQ(decals, 2);
}

class PassengerLampsTest : public fp::testing::WorldTest {
 protected:
  PassengerLampsTest() { Prefs::Use(store_.get()); }
  ~PassengerLampsTest() override { Prefs::Use(nullptr); }

  // The materials of a model that give off light.
  static int Glowing(const VehicleModel& model) {
    int n = 0;
    for (const auto& m : model.Materials)
      n += m->emissionColor.r + m->emissionColor.g + m->emissionColor.b > 0.01f ? 1 : 0;
    return n;
  }

  std::unique_ptr<PrefStore> store_ = PrefStore::InMemory();
};

TEST_F(PassengerLampsTest, TheCoachesLampsComeOnAtNightAndGoOutByDay) {
  auto models = std::make_shared<ModelLibrary>();
  const VehicleModel& coach = models->Car(22, 0);
  Prefs::SetString("Night", "False");
  Make("PassengerLamps")->AddComponent<PassengerLamps>()->Models = models;
  Frames(1);
  EXPECT_EQ(Glowing(coach), 0) << "out by day";
  Prefs::SetString("Night", "True");
  Frames(1);
  EXPECT_GE(Glowing(coach), 2) << "the lamps and the lining they light";
  // A car set first shown after dark comes with its lamps lit.
  EXPECT_GE(Glowing(models->Car(2, 0)), 2);
  Prefs::SetString("Night", "False");
  Frames(1);
  EXPECT_EQ(Glowing(coach), 0);
  EXPECT_EQ(Glowing(models->Car(2, 0)), 0);
}

// Cab kinds: what the player drives from follows the engine's kind.
TEST(CabKinds, EveryEngineIsDrivenFromTheCabOfItsKind) {
  const std::vector<RosterRow> rows = LoadShippedRoster().rows;
  ASSERT_EQ(rows.size(), 70u);
  const std::map<std::string, CabKind> expected{
      {"FlyingScotsman", CabKind::Steam}, {"Challenger", CabKind::Steam},
      {"PrussianT18", CabKind::Steam},    {"StephensonRocket", CabKind::Steam},
      {"ToyTrain", CabKind::Steam},       {"Dash9", CabKind::Diesel},
      {"X72500", CabKind::Diesel},        {"P42", CabKind::Diesel},
      {"GG1", CabKind::Electric},         {"TGV", CabKind::Electric},
      {"RegioPanter", CabKind::Electric}, {"R160", CabKind::Subway},
      {"CTA", CabKind::Subway},           {"Metrovagonmash", CabKind::Subway},
      {"1995TubeStock", CabKind::Subway}, {"HandCar", CabKind::None}};
  std::map<std::string, bool> seen;
  for (const RosterRow& row : rows) {
    SCOPED_TRACE(row.Id);
    const CabKind kind = CabKindFor(row);
    if (auto it = expected.find(row.Id); it != expected.end()) {
      EXPECT_STREQ(CabKindName(kind), CabKindName(it->second));
      seen[row.Id] = true;
    }
    // A steam cab for every engine with a boiler, and for no other.
    const EngineStyle style = kEngineLooks[static_cast<size_t>(row.Index)].style;
    const bool boiler = style == EngineStyle::SteamTender || style == EngineStyle::SteamTank ||
                        style == EngineStyle::Rocket || style == EngineStyle::Toy;
    EXPECT_EQ(kind == CabKind::Steam, boiler);
    if (!boiler && !row.HandCar) {
      EXPECT_EQ(kind == CabKind::Electric, row.Electric && style != EngineStyle::Subway);
      EXPECT_EQ(kind == CabKind::Subway, style == EngineStyle::Subway);
    }
  }
  EXPECT_EQ(seen.size(), expected.size()) << "every engine of the table is in the roster";
}

}  // namespace
}  // namespace fp::content
