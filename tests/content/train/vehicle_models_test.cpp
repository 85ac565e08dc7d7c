// The procedural models: every engine, tender and car builds, and comes out the size the roster
// and the track say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/train/vehicle_models.h"
#include "content/train/wheel_arrangement.h"
#include "game/train/roster.h"

namespace fp::content {
namespace {

const std::vector<RosterRow>& Rows() {
  static const std::vector<RosterRow> rows = LoadShippedRoster().rows;
  return rows;
}

// The length one vehicle of the roster entry should have: the roster's length, which for a
// unit longer than any single car is the whole unit, one car of it per 26 units.
float ExpectedLength(const RosterRow& row) {
  const float length = LeadingNumber(row.Length, 0.0f);
  const EngineLayout at = EngineLayoutFor(row);
  if (length > 30.0f && !at.HasTender) return length / std::round(length / 26.0f);
  return length;
}

// The lowest point of a vehicle: its body, or the bottom of its wheels, which sit apart from the
// body (at their own radius above the rail top) so that they can turn.
float Lowest(const VehicleModel& model) {
  float y = model.Shape->bounds.min().y;
  if (!model.Gear.Axles.empty()) y = std::min(y, 0.0f);
  return y;
}

TEST(VehicleModels, EveryEngineIsAsLongAsTheRosterSaysAndAsWideAsTheGaugeAllows) {
  ASSERT_EQ(Rows().size(), 70u);
  ModelLibrary library;
  for (const RosterRow& row : Rows()) {
    SCOPED_TRACE(row.Id + " (" + std::to_string(row.Index) + ")");
    const VehicleModel& model = library.Engine(row);
    ASSERT_TRUE(model.Shape);
    EXPECT_EQ(static_cast<size_t>(model.Shape->subMeshCount()), model.Materials.size());
    const EngineLayout at = EngineLayoutFor(row);
    const Bounds b = model.Shape->bounds;
    float span = b.size().z;
    if (at.HasTender) {
      const Bounds t = library.Tender(row).Shape->bounds;
      // Engine front to tender rear, with the tender at its place behind the engine's point.
      span = b.max().z - (t.min().z - at.TenderCentre);
    }
    if (!row.Kids) {
      const float expected = ExpectedLength(row);
      EXPECT_NEAR(span, expected, expected * 0.2f);
    } else {
      EXPECT_LE(span, 16.0f);
    }
    const float gauge = kStandardGauge * row.TrackWidth;
    if (row.Id == "HandCar") {
      EXPECT_GE(b.size().x, gauge);
    } else {
      EXPECT_GE(b.size().x, 1.3f * gauge);
      EXPECT_LE(b.size().x, 2.45f * gauge);
    }
    // Standing on the rails, and not taller than the loading gauge with pantographs down.
    EXPECT_NEAR(Lowest(model), 0.0f, 0.05f);
    EXPECT_LE(b.max().y, LeadingNumber(row.Height, 4.3f) + 1.0f);
  }
}

TEST(VehicleModels, EngineFrontAndRearMeetTheCouplingReachOfTheConsist) {
  // No-tender engines end where the car spacing puts the first car's coupler.
  for (int index : {0, 9, 13, 27, 47}) {
    const RosterRow& row = Rows()[static_cast<size_t>(index)];
    SCOPED_TRACE(row.Id);
    ModelLibrary library;
    const Bounds b = library.Engine(row).Shape->bounds;
    EXPECT_NEAR(-b.min().z, 10.0f - row.SizeOffset, 0.8f);
    EXPECT_NEAR(b.max().z, row.FrontCouplingDistance - 4.0f, 0.8f);
  }
}

TEST(VehicleModels, EveryCarOfEverySetBuildsAtItsLengthOnTheStandardGauge) {
  ModelLibrary library;
  for (int set = 0; set < train::kCarSetCount; ++set) {
    for (int position = 0; position < CarSetLookAt(set).cars; ++position) {
      SCOPED_TRACE(std::string(train::kCarSets[static_cast<size_t>(set)].name) + " car " + std::to_string(position));
      const CarKind kind = CarKindAt(set, position);
      const VehicleModel& model = library.Car(set, position);
      if (kind == CarKind::CameraDolly) {
        EXPECT_FALSE(model.Shape);
        continue;
      }
      ASSERT_TRUE(model.Shape);
      const Bounds b = model.Shape->bounds;
      EXPECT_NEAR(b.size().z, CarLength(kind), CarLength(kind) * 0.2f);
      EXPECT_GE(b.size().x, 2.3f);
      EXPECT_LE(b.size().x, 2.2f * kStandardGauge);
      EXPECT_NEAR(Lowest(model), 0.0f, 0.05f);
      // An open car's load stays low enough for the chase camera to see the line over it.
      if (kind == CarKind::Lumber || kind == CarKind::Beam || kind == CarKind::Flat) {
        EXPECT_LE(b.max().y, 3.0f);
      }
    }
  }
}

TEST(VehicleModels, LookalikeVehiclesShareModelsAndMaterials) {
  ModelLibrary library;
  const VehicleModel& first = library.Car(0, 0);
  const VehicleModel& second = library.Car(0, 3);
  EXPECT_EQ(first.Shape, second.Shape);
  const size_t made = library.ModelsMade();
  library.Engine(Rows()[12]);
  library.Engine(Rows()[12]);
  EXPECT_EQ(library.ModelsMade(), made + 1);
  // A mixed freight set paints each car on its own.
  EXPECT_NE(library.Car(1, 0).Shape, library.Car(1, 3).Shape);
  EXPECT_EQ(library.Paint({0.5f, 0.5f, 0.5f, 1}), library.Paint({0.5f, 0.5f, 0.5f, 1}));
}

TEST(VehicleModels, EveryEngineHasAFarLookOfItsOwnSizeWithoutItsDetails) {
  ModelLibrary library;
  for (const RosterRow& row : Rows()) {
    SCOPED_TRACE(row.Id + " (" + std::to_string(row.Index) + ")");
    std::vector<const VehicleModel*> models{&library.Engine(row)};
    if (EngineLayoutFor(row).HasTender) models.push_back(&library.Tender(row));
    for (const VehicleModel* model : models) {
      if (!model->FarShape) {
        // Only a model with nothing smaller than a hand (the Rocket, the hand car) keeps its
        // one look at every distance, and that is a cheap one.
        EXPECT_LT(model->Shape->triangles.size() / 3, 1000u);
        continue;
      }
      ASSERT_TRUE(model->ShadowShape);
      // Cheaper: the lettering, lamps, rails and frames are left out.
      EXPECT_LT(model->FarShape->triangles.size(), model->Shape->triangles.size());
      EXPECT_EQ(static_cast<size_t>(model->FarShape->subMeshCount()), model->FarMaterials.size());
      EXPECT_GT(model->FarDistance, 30.0f);
      // But the same body: its box within half a unit of the near look's (an axlebox or an
      // exhaust stack may stand out of it).
      const Bounds near = model->Shape->bounds, far = model->FarShape->bounds;
      for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(far.min()[axis], near.min()[axis], 0.5f) << "axis " << axis;
        EXPECT_NEAR(far.max()[axis], near.max()[axis], 0.5f) << "axis " << axis;
      }
      // Its shadow is the far look in one draw.
      EXPECT_EQ(model->ShadowShape->subMeshCount(), 1);
      EXPECT_EQ(model->ShadowShape->triangles.size(), model->FarShape->triangles.size());
    }
  }
}

TEST(VehicleModels, LeadingNumberReadsDataSheetTexts) {
  struct Case {
    const char* text;
    float expected;
  };
  for (const Case& c : {Case{"21.3 m", 21.3f}, Case{"about 5 m", 5.0f}, Case{"toy gauge", -1.0f}, Case{"", -1.0f}})
    EXPECT_FLOAT_EQ(LeadingNumber(c.text, -1.0f), c.expected) << c.text;
}

TEST(WheelArrangements, ReadTheNotationsTheRosterUses) {
  struct Case {
    const char* wheel;
    int cars;
    bool rods;
    std::vector<int> axles;  // per group, front to back
    int powered;
  };
  const Case cases[] = {
      {"4-6-2", 1, true, {2, 3, 1}, 3},
      {"0-6-0T", 1, true, {3}, 3},
      {"4-6-6-4", 1, true, {2, 3, 3, 2}, 6},
      {"0-2-2", 1, true, {1, 1}, 1},
      {"Co-Co", 1, false, {3, 3}, 6},
      {"A1A-A1A", 1, false, {3, 3}, 4},
      {"Bo1-1Bo", 1, false, {3, 3}, 4},
      {"Bo-Bo-Bo", 1, false, {2, 2, 2}, 6},
      {"2-C+C-2", 1, false, {2, 3, 3, 2}, 6},
      {"B-2 + 2-B", 2, false, {2, 2}, 2},
      {"Bo-Bo per powered car", 1, false, {2, 2}, 4},
      {"Bo-2-2-Bo", 3, false, {2, 2}, 2},
      {"1-1", 1, false, {1, 1}, 0},
      // Not an arrangement: two plain bogies rather than a vehicle without wheels.
      {"", 1, false, {2, 2}, 4},
      {"unknown", 1, false, {2, 2}, 4},
      {"4-5-2", 1, false, {2, 2}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wheel);
    const WheelArrangement w = ParseWheelArrangement(c.wheel, c.cars);
    EXPECT_EQ(w.Rods, c.rods);
    std::vector<int> axles;
    for (const AxleGroup& g : w.Groups) axles.push_back(g.Axles);
    EXPECT_EQ(axles, c.axles);
    EXPECT_EQ(w.PoweredAxles(), c.powered);
  }
}

// The axles of a model's trucks, front to back, and how many of them are steam drivers.
struct Trucks {
  std::vector<int> axles;
  int drivers = 0;
};

Trucks TrucksOf(const RunningGear& gear) {
  std::map<int, std::pair<float, int>> byTruck;  // truck -> (front axle z, axles)
  Trucks t;
  for (const AxleSpot& a : gear.Axles) {
    auto [it, fresh] = byTruck.try_emplace(a.Truck, a.Z, 0);
    it->second.first = std::max(it->second.first, a.Z);
    ++it->second.second;
    if (a.Driver) ++t.drivers;
  }
  std::vector<std::pair<float, int>> ordered;
  for (const auto& [truck, zAxles] : byTruck) ordered.push_back(zAxles);
  std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [z, n] : ordered) t.axles.push_back(n);
  return t;
}

TEST(VehicleModels, EveryEngineRunsOnTheWheelsItsArrangementGives) {
  // By roster index: the trucks front to back (a steam engine's leading truck, coupled driver
  // groups and trailing truck), and the steam drivers among them.
  const std::vector<Trucks> expected{
      {{2, 2}, 0},    {{3, 3}, 0},    {{2, 2, 2}, 2}, {{3, 3}, 0},       {{2, 2}, 0},        // 0-4
      {{3, 3}, 0},    {{2, 3, 2}, 3}, {{3, 3}, 0},    {{2, 2, 2}, 0},    {{3, 3}, 0},        // 5-9
      {{3, 3}, 0},    {{3, 3}, 0},    {{2, 3, 1}, 3}, {{2, 2}, 0},       {{3, 3}, 0},        // 10-14
      {{2, 2}, 0},    {{2, 2}, 0},    {{2, 3, 2}, 3}, {{2, 2}, 0},       {{2, 2}, 0},        // 15-19
      {{2, 2}, 0},    {{3, 3}, 0},    {{3, 3}, 0},    {{3, 3}, 0},       {{2, 2}, 0},        // 20-24
      {{2, 3, 1}, 3}, {{2, 2}, 0},    {{2, 2}, 0},    {{2, 3, 3, 2}, 6}, {{3}, 3},           // 25-29
      {{2, 3}, 3},    {{2, 4, 2}, 4}, {{2}, 2},       {{3}, 3},          {{3}, 3},           // 30-34
      {{3}, 3},       {{2}, 2},       {{2}, 2},       {{2, 2}, 0},       {{2, 3, 3, 2}, 0},  // 35-39
      {{2}, 2},       {{2, 4, 2}, 4}, {{2, 2}, 0},    {{2, 2}, 0},       {{2, 2}, 0},        // 40-44
      {{2, 2}, 0},    {{1, 3}, 3},    {{2, 2}, 0},    {{2, 2}, 0},       {{3, 3}, 0},        // 45-49
      {{2, 2}, 0},    {{2, 2}, 0},    {{2, 2}, 0},    {{2, 4, 2}, 4},    {{3, 3}, 0},        // 50-54
      {{3, 3}, 0},    {{3, 3}, 0},    {{3, 3}, 0},    {{3}, 3},          {{2, 2}, 0},        // 55-59
      {{1, 1}, 1},    {{3, 3}, 0},    {{1, 1}, 0},    {{2, 2}, 0},       {{2, 2}, 0},        // 60-64
      {{2, 2}, 0},    {{2, 2}, 0},    {{3, 3}, 0},    {{2, 3}, 3},       {{3, 3}, 0},        // 65-69
  };
  ASSERT_EQ(Rows().size(), expected.size());
  ModelLibrary library;
  for (const RosterRow& row : Rows()) {
    SCOPED_TRACE(row.Id + " (" + std::to_string(row.Index) + ") " + row.Wheel);
    const Trucks got = TrucksOf(library.Engine(row).Gear);
    const Trucks& want = expected[static_cast<size_t>(row.Index)];
    EXPECT_EQ(got.axles, want.axles);
    EXPECT_EQ(got.drivers, want.drivers);
    // No two wheels of one model overlap along the track.
    std::vector<AxleSpot> axles = library.Engine(row).Gear.Axles;
    std::sort(axles.begin(), axles.end(), [](const AxleSpot& a, const AxleSpot& b) { return a.Z < b.Z; });
    for (size_t i = 1; i < axles.size(); ++i)
      EXPECT_GE(axles[i].Z - axles[i - 1].Z, axles[i].Radius + axles[i - 1].Radius - 0.01f);
  }
}

// The side view of an engine (with its tender at its place behind it) as a bitmap: every
// triangle of the body seen across the track, and each wheel as a disc.
class SideView {
 public:
  static constexpr float kPerUnit = 8.0f, kBack = 48.0f, kAhead = 24.0f, kTop = 7.0f;
  static constexpr int kWide = static_cast<int>((kBack + kAhead) * kPerUnit), kHigh = static_cast<int>(kTop * kPerUnit);

  SideView() : pixels_(static_cast<size_t>(kWide * kHigh), false) {}

  void Draw(const VehicleModel& model, float zOffset) {
    if (!model.Shape) return;
    const Mesh& mesh = *model.Shape;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
      Vector2 p[3];
      for (int k = 0; k < 3; ++k) {
        const Vector3 v = mesh.vertices[mesh.triangles[t + static_cast<size_t>(k)]];
        p[k] = Pixel(v.z + zOffset, v.y);
      }
      Triangle(p[0], p[1], p[2]);
    }
    for (const AxleSpot& a : model.Gear.Axles) Disc(Pixel(a.Z + zOffset, a.Radius), a.Radius * kPerUnit);
  }

  // The share of the pixels either view covers that only one of them does.
  float Differs(const SideView& other) const {
    int either = 0, one = 0;
    for (size_t i = 0; i < pixels_.size(); ++i) {
      either += pixels_[i] || other.pixels_[i];
      one += pixels_[i] != other.pixels_[i];
    }
    return either == 0 ? 0.0f : static_cast<float>(one) / static_cast<float>(either);
  }

 private:
  static Vector2 Pixel(float z, float y) { return {(z + kBack) * kPerUnit, y * kPerUnit}; }

  void Set(int x, int y) {
    if (x >= 0 && x < kWide && y >= 0 && y < kHigh) pixels_[static_cast<size_t>(y * kWide + x)] = true;
  }

  void Triangle(Vector2 a, Vector2 b, Vector2 c) {
    const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (std::fabs(area) < 1e-6f) return;
    const int x0 = static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))),
              x1 = static_cast<int>(std::ceil(std::max({a.x, b.x, c.x})));
    const int y0 = static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))),
              y1 = static_cast<int>(std::ceil(std::max({a.y, b.y, c.y})));
    for (int y = std::max(0, y0); y <= std::min(kHigh - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(kWide - 1, x1); ++x) {
        const Vector2 q{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        const float w0 = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        const float w1 = (c.x - b.x) * (q.y - b.y) - (c.y - b.y) * (q.x - b.x);
        const float w2 = (a.x - c.x) * (q.y - c.y) - (a.y - c.y) * (q.x - c.x);
        if ((w0 >= 0 && w1 >= 0 && w2 >= 0) || (w0 <= 0 && w1 <= 0 && w2 <= 0)) Set(x, y);
      }
  }

  void Disc(Vector2 centre, float radius) {
    for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y)
      for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius); ++x) {
        const float dx = static_cast<float>(x) + 0.5f - centre.x, dy = static_cast<float>(y) + 0.5f - centre.y;
        if (dx * dx + dy * dy <= radius * radius) Set(x, y);
      }
  }

  std::vector<bool> pixels_;
};

TEST(VehicleModels, EveryPairOfEnginesDiffersInSideView) {
  ModelLibrary library;
  std::vector<SideView> views(Rows().size());
  for (const RosterRow& row : Rows()) {
    SideView& view = views[static_cast<size_t>(row.Index)];
    view.Draw(library.Engine(row), 0.0f);
    const EngineLayout at = EngineLayoutFor(row);
    if (at.HasTender) view.Draw(library.Tender(row), -at.TenderCentre);
  }
  for (const RosterRow& a : Rows())
    for (const RosterRow& b : Rows()) {
      // One class in another livery shares its shape: the same Id and the same facts. The toys
      // share an Id but not their wheels: a tank engine and a tender engine are told apart.
      const bool oneClass =
          a.Id == b.Id && a.Wheel == b.Wheel && a.Length == b.Length && a.Height == b.Height && a.Width == b.Width;
      if (b.Index <= a.Index || oneClass) continue;
      const float differs = views[static_cast<size_t>(a.Index)].Differs(views[static_cast<size_t>(b.Index)]);
      EXPECT_GE(differs, 0.05f) << a.Id << " (" << a.Index << ") and " << b.Id << " (" << b.Index << ")";
    }
}

}  // namespace
}  // namespace fp::content
