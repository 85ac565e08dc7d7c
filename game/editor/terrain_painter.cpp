#include "game/editor/terrain_painter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "game/editor/custom_environment.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

constexpr float kStep = 0.001f;         // a step's height change, as a fraction of the terrain's height
constexpr float kSnap = kStep * 0.01f;  // a height this close to the floor is on it
constexpr int kBadValuesNamed = 8;      // bad stored heights named one by one; the rest are counted
constexpr int kRingSegments = 64;       // of the brush's ring
constexpr float kRingWidth = 0.8f;      // world units
constexpr float kRingLift = 0.25f;      // above the ground, so that it is never buried
constexpr float kNoHeight = -1.0f;      // read back when a key holds no number

// Appends a non-negative int in decimal.
void AppendInt(std::string& s, int v) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  s.append(buffer, end);
}

// Builds the keys of one terrain row by row without a new string per sample.
class KeyWriter {
 public:
  KeyWriter(int terrainId) {
    key_ = "TER";
    AppendInt(key_, terrainId);
    key_ += '-';
    prefix_ = key_.size();
  }
  // The key of (row, column); valid until the next call.
  const std::string& At(int row, int column) {
    if (row != row_) {
      key_.resize(prefix_);
      AppendInt(key_, row);
      key_ += '-';
      rowEnd_ = key_.size();
      row_ = row;
    }
    key_.resize(rowEnd_);
    AppendInt(key_, column);
    return key_;
  }

 private:
  std::string key_;
  size_t prefix_ = 0, rowEnd_ = 0;
  int row_ = -1;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start and the frame

std::string TerrainPainter::Key(int terrainId, int row, int column) {
  KeyWriter w(terrainId);
  return w.At(row, column);
}

bool TerrainPainter::IsHeightKey(std::string_view key) {
  if (!key.starts_with("TER")) return false;
  key.remove_prefix(3);
  for (int part = 0; part < 3; ++part) {
    size_t digits = 0;
    while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') ++digits;
    if (digits == 0) return false;
    key.remove_prefix(digits);
    if (part < 2) {
      if (key.empty() || key.front() != '-') return false;
      key.remove_prefix(1);
    }
  }
  return key.empty();
}

void TerrainPainter::DeleteAllStoredHeights() {
  PrefStore& store = Prefs::Current();
  // Only the keys there are: probing every sample of every terrain there might be would take
  // millions of look-ups.
  for (const PrefEntry& e : store.Entries())
    if (IsHeightKey(e.Key)) store.DeleteKey(e.Key);
}

const char* TerrainPainter::ModeName(Mode mode) {
  switch (mode) {
    case Mode::Up:
      return "Up";
    case Mode::Down:
      return "Down";
    case Mode::DownMore:
      return "DownMore";
  }
  return "Up";
}

void TerrainPainter::Start() {
  GetTerrainData();
  LoadHeights();
}

void TerrainPainter::GetTerrainData() {
  if (!terrain) terrain = GetComponent<Terrain>();
  if (!terrain || !terrain->terrainData) {
    Log::Warning("TerrainPainter found null terrain");
    terrainData.reset();
    return;
  }
  terrainData = terrain->terrainData;
  terrainSize = terrainData->size();
  heightmapWidth = heightmapHeight = terrainData->heightmapResolution();
  heightmapData = terrainData->heights();
  BaseHeights = heightmapData;
  textureBase_.heights = BaseHeights;
  textureBase_.weights = terrainData->alphamaps();
  if (BaseHeight < 0.0f) {
    // The flat most of the ground lies at; the track's bed and the hills are the exceptions.
    std::unordered_map<float, int> counts;
    int most = 0;
    for (float h : BaseHeights)
      if (int& n = ++counts[h]; n > most) most = n, BaseHeight = h;
  }
  if (TerrainMinHeight < 0.0f) TerrainMinHeight = std::max(BaseHeight, 0.0f);
}

void TerrainPainter::Update() {
  if (!EditTerrainEnabled) {
    if (BrushCircle && BrushCircle->activeSelf()) BrushCircle->SetActive(false);
    return;
  }
  RaycastToTerrain();
  UpdateBrushCircle();
  rayTimer += Time::deltaTime();
  if (rayTimer < rayTimeInterval) return;
  rayTimer = 0.0f;
  GetHeightmapPosition();
  if (Input::GetMouseButton(1) || Input::touchCount() > 1 || !Input::GetButton("MouseClick")) return;
  // A press on one of the editor's buttons (Edit / Play sits over the ground) is not a stroke.
  if (UiSystem::PointerTaken(world())) return;
  if (rayHitPoint == Vector3::zero() || !CheckMousePosition()) return;
  const TerrainRegion touched = PaintCircle(heightmapPos.x, heightmapPos.y, heightmapPos.z);
  if (touched.empty()) return;
  ++PaintSteps;
  AutoPaintTexture(touched);
}

void TerrainPainter::RaycastToTerrain() {
  rayHitPoint = Vector3::zero();
  const Camera* camera = RayCamera ? RayCamera.get() : Camera::main();
  if (!camera) return;
  // Placed scenery may stand in the way; the brush works on the ground beneath it.
  for (const RaycastHit& hit : Physics::RaycastAll(camera->ScreenPointToRay(Input::mousePosition())))
    if (const GameObject* object = hit.gameObject(); object && object->CompareTag("Ground")) {
      rayHitPoint = hit.point;
      return;
    }
}

void TerrainPainter::GetHeightmapPosition() {
  if (!terrain || !terrainData || terrainSize.x == 0.0f || terrainSize.z == 0.0f) return;
  // Samples sit at the grid's corners: sample k of a side is k / (samples - 1) of the way across,
  // so that the brush lands under the pointer right across the map.
  const Vector3 corner = terrain->transform()->position();
  heightmapPos.x = (rayHitPoint.x - corner.x) / terrainSize.x * static_cast<float>(heightmapWidth - 1);
  heightmapPos.z = (rayHitPoint.z - corner.z) / terrainSize.z * static_cast<float>(heightmapHeight - 1);
}

bool TerrainPainter::CheckMousePosition() const {
  const float x = Input::mousePosition().x, w = static_cast<float>(Screen::width);
  return x >= 0.1f * w && x <= 0.9f * w;
}

TerrainRegion TerrainPainter::PaintCircle(float x, float /*y*/, float z) {
  TerrainRegion touched;
  if (heightmapData.size() != static_cast<size_t>(heightmapWidth) * heightmapHeight || heightmapData.empty())
    return touched;
  const int r = std::max(circleRadius, 0);
  const bool raising = paintWeight > 0.0f;
  for (int dz = -r; dz <= r; ++dz)
    for (int dx = -r; dx <= r; ++dx) {
      if (std::sqrt(static_cast<float>(dx * dx + dz * dz)) > static_cast<float>(r)) continue;
      // A point just off the grid's low edge would truncate onto column or row 0 and paint it a
      // second time in the same step.
      const float fc = x + static_cast<float>(dx), fr = z + static_cast<float>(dz);
      if (fc < 0.0f || fr < 0.0f) continue;
      const int c = static_cast<int>(fc), row = static_cast<int>(fr);
      if (c < 0 || c >= heightmapWidth || row < 0 || row >= heightmapHeight) continue;
      const size_t i = static_cast<size_t>(row) * heightmapWidth + c;
      float next = heightmapData[i] + paintWeight;
      // Steps up and as many down come back to the base height exactly, rounding or not: ground
      // left a hair above it would keep a stored key and refuse the last step down.
      if (std::abs(next - TerrainMinHeight) < kSnap) next = TerrainMinHeight;
      if (raising) {
        // The terrain's top is as high as ground can go.
        heightmapData[i] = std::min(next, 1.0f);
      } else {
        if (next < TerrainMinHeight) continue;
        heightmapData[i] = next;
      }
      touched.Add({c, row, c, row});
    }
  if (!touched.empty() && terrainData) terrainData->SetHeights(touched, heightmapData);
  return touched;
}

void TerrainPainter::AutoPaintTexture(const TerrainRegion& samples) {
  if (!terrainData || myTerrainTexturer.rules.empty()) return;
  const int res = terrainData->heightmapResolution();
  const TerrainRegion block = samples.empty() ? TerrainRegion{0, 0, res - 1, res - 1} : samples;
  myTerrainTexturer.ApplyAround(*terrainData, block, &textureBase_);
}

// ---------------------------------------------------------------------------------------------
// Modes

void TerrainPainter::SwitchToUp() {
  TerrainMinHeight = std::max(BaseHeight, 0.0f);
  paintWeight = kStep;
  CurrentMode = Mode::Up;
}

void TerrainPainter::SwitchToDown() {
  TerrainMinHeight = std::max(BaseHeight, 0.0f);
  paintWeight = -kStep;
  CurrentMode = Mode::Down;
}

void TerrainPainter::SwitchToDownMore() {
  TerrainMinHeight = 0.0f;  // as deep as the terrain's floor
  paintWeight = -kStep;
  CurrentMode = Mode::DownMore;
}

// ---------------------------------------------------------------------------------------------
// Stored heights

void TerrainPainter::WriteAll() {
  if (!terrainData) GetTerrainData();
  if (!terrainData || heightmapData.size() != terrainData->heights().size()) return;
  const int res = terrainData->heightmapResolution();
  terrainData->SetHeights({0, 0, res - 1, res - 1}, heightmapData);
}

void TerrainPainter::ResetHeights() {
  if (!terrainData) GetTerrainData();
  heightmapData = BaseHeights;
  WriteAll();
  AutoPaintTexture();
}

int TerrainPainter::ChangedSamples() const {
  int n = 0;
  for (size_t i = 0; i < heightmapData.size() && i < BaseHeights.size(); ++i) n += heightmapData[i] != BaseHeights[i];
  return n;
}

void TerrainPainter::SaveHeights() {
  if (heightmapData.empty() || heightmapData.size() != BaseHeights.size()) return;
  PrefStore& store = Prefs::Current();
  // What the store holds is known since the load: only samples that changed since then are
  // written or deleted, so that a save after a few strokes costs a few keys, not the whole map.
  if (storedHeights_.size() != heightmapData.size()) {
    storedHeights_.assign(heightmapData.size(), std::nanf(""));
  }
  KeyWriter keys(TerrainID);
  for (int r = 0; r < heightmapHeight; ++r)
    for (int c = 0; c < heightmapWidth; ++c) {
      const size_t i = static_cast<size_t>(r) * heightmapWidth + c;
      const float h = heightmapData[i];
      if (h == storedHeights_[i]) continue;
      if (h != BaseHeights[i])
        store.SetFloat(keys.At(r, c), h);
      else
        store.DeleteKey(keys.At(r, c));
      storedHeights_[i] = h;
    }
  // A whole terrain's keys go to the file together, now, rather than whenever the store next
  // commits: leaving the editor then costs nothing.
  store.Save();
}

void TerrainPainter::LoadHeights() {
  ResetHeights();
  if (heightmapData.empty() || heightmapData.size() != BaseHeights.size()) return;
  const PrefStore& store = Prefs::Current();
  storedHeights_ = BaseHeights;  // no key: the base height
  KeyWriter keys(TerrainID);
  int bad = 0;
  const bool mostlyStored = store.Count() > heightmapData.size() / 2;
  for (int r = 0; r < heightmapHeight; ++r)
    for (int c = 0; c < heightmapWidth; ++c) {
      const std::string& key = keys.At(r, c);
      // One look-up per sample where that is the common answer: the type first while few keys
      // are stored (most samples have none), the value first once most samples have one.
      std::optional<PrefType> type;
      float value = kNoHeight;
      if (mostlyStored) {
        value = store.GetFloat(key, kNoHeight);
        // Strictly between floor and top only a float reads back; anything else may be missing,
        // text or an int, and the type says which.
        type = value > 0.0f && value < 1.0f ? std::optional<PrefType>(PrefType::Float) : store.TypeOf(key);
      } else {
        type = store.TypeOf(key);
        if (type) value = store.GetFloat(key, kNoHeight);
      }
      if (!type) continue;
      const size_t i = static_cast<size_t>(r) * heightmapWidth + c;
      // A height is a float between the terrain's floor and top; anything else someone wrote
      // there by hand would tear the ground open.
      if (*type != PrefType::Float || !std::isfinite(value) || value < 0.0f || value > 1.0f) {
        storedHeights_[i] = std::nanf("");  // the next save replaces it, whatever the ground is then
        if (++bad <= kBadValuesNamed)
          Log::Warning("TerrainPainter skipped " + key + ": stored " + PrefTypeName(*type) + " " +
                       FormatPrefValue(*type == PrefType::String ? PrefValue(store.GetString(key)) : PrefValue(value)) +
                       " is not a height between 0 and 1");
        continue;
      }
      if (value != BaseHeights[i]) heightmapData[i] = value;
      // A key holding the base height itself is not wanted either: the next save deletes it.
      storedHeights_[i] = value != BaseHeights[i] ? value : std::nanf("");
    }
  if (bad > kBadValuesNamed)
    Log::Warning("TerrainPainter skipped " + std::to_string(bad - kBadValuesNamed) + " more bad heights of terrain " +
                 std::to_string(TerrainID));
  WriteAll();
  AutoPaintTexture();
}

// ---------------------------------------------------------------------------------------------
// The brush's ring

void TerrainPainter::UpdateBrushCircle() {
  GameObject* ring = BrushCircle.get();
  if (!ring) return;
  const bool show = rayHitPoint != Vector3::zero() && terrain && terrainData && CheckMousePosition();
  if (ring->activeSelf() != show) ring->SetActive(show);
  if (!show) return;
  auto* filter = ring->GetComponent<MeshFilter>();
  if (!filter) return;
  if (!filter->mesh) filter->mesh = std::make_shared<Mesh>();
  Mesh& m = *filter->mesh;
  const Vector2 cell = terrainData->cellSize();
  const float radius = static_cast<float>(circleRadius) * cell.x;
  // Laid on the ground all the way round, in world space (the ring's object stays at the origin).
  m.vertices.resize(static_cast<size_t>(kRingSegments) * 2);
  m.normals.assign(m.vertices.size(), Vector3::up());
  m.uv.assign(m.vertices.size(), Vector2{});
  for (int k = 0; k < kRingSegments; ++k) {
    const float a = static_cast<float>(k) / kRingSegments * 2.0f * Mathf::PI;
    const Vector3 dir{std::cos(a), 0, std::sin(a)};
    for (int side = 0; side < 2; ++side) {
      Vector3 p = rayHitPoint + dir * (radius + (side == 0 ? -kRingWidth : kRingWidth) * 0.5f);
      p.y = terrain->GetHeight(p.x, p.z) + kRingLift;
      m.vertices[static_cast<size_t>(k) * 2 + side] = p;
    }
  }
  if (m.triangles.size() != static_cast<size_t>(kRingSegments) * 6) {
    m.triangles.clear();
    for (int k = 0; k < kRingSegments; ++k) {
      const uint32_t a = static_cast<uint32_t>(k * 2), b = a + 1;
      const uint32_t c = static_cast<uint32_t>(((k + 1) % kRingSegments) * 2), d = c + 1;
      // Both faces, so that the ring shows from any side of a slope.
      m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
      m.triangles.insert(m.triangles.end(), {a, b, c, b, d, c});
    }
  }
  m.RecalculateBounds();
  m.MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// The editor's terrain controls

void CustomEnvironment::ToggleTerrainEditMode() {
  EditTerrain = !EditTerrain;
  // Whatever was carried is put down (a new catalogue item, never recorded, goes) rather than left
  // hanging in the air while the ground changes under it; a placed object or a marker stays.
  DropHeldItem();
  for (const Handle<GameObject>& o : CanvasItemsEdit)
    if (o && !o->CompareTag("MainCamera")) o->SetActive(!EditTerrain);
  for (const Handle<GameObject>& o : CanvasTerrainEdit)
    if (o) o->SetActive(EditTerrain);
  if (TerrainResetHeightQuestion) TerrainResetHeightQuestion->SetActive(false);
  if (TerrainPainter* painter = MyTerrainPainter.get()) {
    painter->EditTerrainEnabled = EditTerrain;
    if (!EditTerrain) painter->SaveHeights();
  }
}

void CustomEnvironment::ToggleTerrainPainterQeustion() {
  if (!TerrainResetHeightQuestion) return;
  const bool asking = !TerrainResetHeightQuestion->activeSelf();
  TerrainResetHeightQuestion->SetActive(asking);
  // No strokes land on the ground behind the question.
  if (TerrainPainter* painter = MyTerrainPainter.get()) painter->EditTerrainEnabled = EditTerrain && !asking;
}

void CustomEnvironment::TerrainPainterResetHeight() {
  if (TerrainPainter* painter = MyTerrainPainter.get()) painter->ResetHeights();
  ToggleTerrainPainterQeustion();
}

void CustomEnvironment::TerrainPainterSwitchUp() {
  if (TerrainPainter* painter = MyTerrainPainter.get()) painter->SwitchToUp();
}

void CustomEnvironment::TerrainPainterSwitchDown() {
  if (TerrainPainter* painter = MyTerrainPainter.get()) painter->SwitchToDown();
}

void CustomEnvironment::TerrainPainterSwitchDownMore() {
  if (TerrainPainter* painter = MyTerrainPainter.get()) painter->SwitchToDownMore();
}

// ---------------------------------------------------------------------------------------------
// The state dump

nlohmann::json TerrainPainterState(const TerrainPainter* painter) {
  if (!painter) return nullptr;
  // A fingerprint of every height's bits, so that two runs can tell whether the ground came back
  // exactly.
  uint64_t hash = 1469598103934665603ull;
  for (float h : painter->heightmapData) {
    uint32_t bits;
    std::memcpy(&bits, &h, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return {{"EditTerrainEnabled", painter->EditTerrainEnabled},
          {"mode", TerrainPainter::ModeName(painter->CurrentMode)},
          {"TerrainID", painter->TerrainID},
          {"paintWeight", painter->paintWeight},
          {"BaseHeight", painter->BaseHeight},
          {"TerrainMinHeight", painter->TerrainMinHeight},
          {"circleRadius", painter->circleRadius},
          {"heightmapWidth", painter->heightmapWidth},
          {"heightmapHeight", painter->heightmapHeight},
          {"changedSamples", painter->ChangedSamples()},
          {"PaintSteps", painter->PaintSteps},
          {"heightsHash", hex},
          {"brush", {painter->heightmapPos.x, painter->heightmapPos.z}}};
}

}  // namespace fp
