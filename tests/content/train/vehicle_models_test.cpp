// The procedural models: every engine, tender and car builds, and comes out the size the roster
// and the track say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/train/vehicle_models.h"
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

TEST(VehicleModels, LeadingNumberReadsDataSheetTexts) {
  struct Case {
    const char* text;
    float expected;
  };
  for (const Case& c : {Case{"21.3 m", 21.3f}, Case{"about 5 m", 5.0f}, Case{"toy gauge", -1.0f}, Case{"", -1.0f}})
    EXPECT_FLOAT_EQ(LeadingNumber(c.text, -1.0f), c.expected) << c.text;
}

}  // namespace
}  // namespace fp::content
