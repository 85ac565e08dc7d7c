/*
 * Adds weather to a loaded level in two dressing steps, then keeps light and ground in step with
 * it. CollectGround() records the materials present and their colours on an object named Weather;
 * DressWeather() later finds that object by name and builds ponds, decorations, skies, particles,
 * lamps and wipers, handing what gets switched to the GUIController and HolidayController. From
 * then on WeatherLook polls the GUI's sky and the active state of objects built here, and changes
 * light and ground colours only when the outcome differs. The code that reads the level file's
 * JSON relies on what the checkers here accept.
 */
#include "content/weather/weather_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string_view>

#include "content/levels/level_builder.h"
#include "content/levels/level_features.h"
#include "content/weather/weather_models.h"
#include "game/train/train_controller.h"
#include "game/weather/holiday_controller.h"
#include "game/weather/weather.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderers.h"
#include "platform/render/render_settings.h"
#include "platform/spline/spline.h"
#include "platform/terrain/terrain.h"

namespace fp::content {

namespace {

using nlohmann::json;

// --- the looks of the three skies and the two fogs --------------------------------------------
constexpr Color kRainTop{0.36f, 0.39f, 0.43f, 1}, kRainHorizon{0.62f, 0.64f, 0.66f, 1},
    kRainBottom{0.3f, 0.31f, 0.3f, 1};
constexpr Color kRainClouds{0.47f, 0.49f, 0.52f, 1};
constexpr Color kNightTop{0.005f, 0.01f, 0.04f, 1}, kNightHorizon{0.05f, 0.07f, 0.15f, 1},
    kNightBottom{0.02f, 0.02f, 0.03f, 1};
constexpr Color kMoon{0.92f, 0.93f, 0.98f, 1};
constexpr Color kFogRain{0.56f, 0.58f, 0.6f, 1};
constexpr Color kFogNight{0.03f, 0.04f, 0.08f, 1};
constexpr Color kNightAmbient{0.07f, 0.08f, 0.13f, 1};
constexpr float kOvercastAmbient = 0.75f;  // of the level's own ambient light
constexpr float kOvercastSun = 0.35f;      // of the sun's own strength

// --- what the weather puts round the camera -----------------------------------------------------
// Drops are square sprites mostly clear around their streak, and every clear pixel is still
// blended: a software renderer pays for their area, so they are many small ones rather than
// a few large ones.
constexpr float kRainRate = 1000.0f, kRainLife = 1.25f;
constexpr Color kDayRain{0.8f, 0.84f, 0.92f, 0.75f}, kNightRain{0.32f, 0.35f, 0.42f, 0.6f};
constexpr float kSnowRate = 620.0f, kSnowLife = 5.5f;

// --- lamps ---------------------------------------------------------------------------------------
constexpr float kLampSpacing = 60.0f;
constexpr float kLampOffset = 4.6f;
constexpr Color kLampColor{1.0f, 0.82f, 0.55f, 1};

// --- train lamps -------------------------------------------------------------------------------
constexpr float kHeadLampAhead = 8.5f;

// Ground that gets wet or white: everything the level built, none of the train.
constexpr float kWetDarken = 0.62f;
// Added to the ground's emission, while kSnowKeep dims its own colour, so that light and dark
// ground both end up near the same pale tone.
constexpr Color kSnowWhite{0.42f, 0.44f, 0.48f, 1};
constexpr float kSnowKeep = 0.45f;

struct Place {
  std::string spline = "MainSpline";
  float distance = 0;
  float side = -1;  // -1 left, +1 right
  float offset = kLampOffset;
};

Spline* SplineNamed(World& world, const std::string& name) {
  GameObject* object = world.Find(name);
  return object ? object->GetComponent<Spline>() : nullptr;
}

Terrain* LevelTerrain(World& world) {
  GameObject* object = world.Find("Terrain");
  return object ? object->GetComponent<Terrain>() : nullptr;
}

// The point beside the line at a place, on the ground when there is a terrain, and the
// direction back toward the track.
bool Beside(World& world, const Place& place, Vector3& point, Vector3& towardTrack, float& trackHeight) {
  // On false the three outputs are left untouched, so callers must not use them.
  Spline* spline = SplineNamed(world, place.spline);
  if (!spline || !spline->initialized()) return false;
  Vector3 p, t;
  spline->GetPointAndTangentAtDistance(spline->NormalizeDistance(place.distance), p, t);
  // The slope is dropped so that the offset is measured level. A vertical tangent has no level
  // part, and forward stands in for it.
  Vector3 flat{t.x, 0, t.z};
  flat = flat.sqrMagnitude() > 1e-8f ? flat.normalized() : Vector3::forward();
  // With the line running along +Z, right is +X. A place on the left (side -1) at offset 4.6 then
  // lands at x -4.6, and towardTrack comes out as +X.
  const Vector3 right = Vector3::Cross(Vector3::up(), flat);
  point = p + right * (place.side * place.offset);
  towardTrack = right * -place.side;
  // Taken from the spline, not the terrain: BuildLamps() compares the two to keep posts from
  // sinking down an embankment.
  trackHeight = p.y;
  if (Terrain* terrain = LevelTerrain(world)) point.y = terrain->GetHeight(point.x, point.z);
  return true;
}

GameObject* ModelObject(World& world, const std::string& name, Transform* parent, const SceneryModel& model,
                        bool castShadows = true) {
  GameObject* object = world.CreateGameObject(name);
  if (parent) object->transform()->SetParent(parent, false);
  object->AddComponent<MeshFilter>()->mesh = model.Shape;
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->materials = model.Materials;
  renderer->castShadows = castShadows;
  return object;
}

// --- checking the features ------------------------------------------------------------------
std::string CheckNumber(const json& object, const char* key, float low, float high) {
  // An absent key passes, because the readers have defaults; only a present one is judged.
  if (!object.contains(key)) return "";
  const json& v = object.at(key);
  if (!v.is_number()) return std::string(key) + ": expected a number";
  const double d = v.get<double>();
  if (!(d >= low && d <= high))
    return std::string(key) + ": expected " + std::to_string(static_cast<int>(low)) + " to " +
           std::to_string(static_cast<int>(high));
  return "";
}

// Returns the first problem found, or an empty string for a good place. The lamps, the holiday
// spot and the ponds share it, so one key list covers all three. needsDistance is false for the
// lamps alone, since BuildLamps() steps along the line itself.
std::string CheckPlace(const json& v, const LevelData& level, bool needsDistance) {
  if (!v.is_object()) return "expected an object";
  for (auto it = v.begin(); it != v.end(); ++it) {
    static const std::set<std::string> known{"spline", "distance", "side", "offset", "size", "spacing"};
    if (!known.count(it.key())) return it.key() + ": unknown field";
  }
  if (v.contains("spline")) {
    if (!v.at("spline").is_string()) return "spline: expected a string";
    const std::string name = v.at("spline").get<std::string>();
    if (std::none_of(level.Splines.begin(), level.Splines.end(), [&](const LevelSpline& s) { return s.Name == name; }))
      return "spline: no spline named \"" + name + "\"";
  }
  if (needsDistance && !v.contains("distance")) return "distance: missing";
  if (std::string e = CheckNumber(v, "distance", 0, 1e6f); !e.empty()) return e;
  if (std::string e = CheckNumber(v, "offset", 3, 500); !e.empty()) return e;
  if (std::string e = CheckNumber(v, "spacing", 20, 5000); !e.empty()) return e;
  if (v.contains("side")) {
    const json& s = v.at("side");
    if (!s.is_string() || (s != "left" && s != "right")) return "side: expected \"left\" or \"right\"";
  }
  if (v.contains("size")) {
    const json& s = v.at("size");
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
      return "size: expected [width, depth]";
    for (int i = 0; i < 2; ++i)
      if (!(s[i].get<double>() >= 2 && s[i].get<double>() <= 400))
        return "size[" + std::to_string(i) + "]: expected 2 to 400";
  }
  return "";
}

// The place passed in holds the defaults, and a key that is present replaces its field alone.
// value() throws when a key holds a type it cannot convert, so the JSON has to satisfy
// CheckPlace() first.
Place ReadPlace(const json& v, Place place) {
  if (!v.is_object()) return place;
  place.spline = v.value("spline", place.spline);
  place.distance = v.value("distance", place.distance);
  place.offset = v.value("offset", place.offset);
  if (v.contains("side")) place.side = v.at("side") == "right" ? 1.0f : -1.0f;
  return place;
}

// The level file's feature of that name. A level whose file places no lamps has them along its
// main line all the same; ponds and decorations only come where the file places them.
std::optional<json> FeatureOf(GameObject& level, const char* name) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  if (!info || !info->Data) return std::nullopt;
  if (auto it = info->Data->Features.find(name); it != info->Data->Features.end()) return it->second;
  if (std::string_view(name) == "lamps") return json{{"spacing", 60}};
  return std::nullopt;
}

const LevelData* DataOf(GameObject& level) {
  const LevelInfo* info = level.GetComponent<LevelInfo>();
  return info && info->Data ? info->Data.get() : nullptr;
}

// True when a stretch of the line is taken by a station on that side or by a tunnel.
bool Occupied(const LevelData& data, const std::string& spline, float distance, float side) {
  // A station blocks its own side, from 12 units before one end to 12 past the other: one of
  // length 100 at distance 500 blocks 438 to 562.
  for (const LevelStation& s : data.Stations)
    if (s.Spline == spline && std::abs(s.Distance - distance) < s.Length / 2 + 12.0f &&
        (s.Side == TrackSide::Right ? 1.0f : -1.0f) == side)
      return true;
  // A tunnel blocks both sides. From and To may come in either order, hence min and max; 200 to
  // 300 blocks 185 to 315.
  for (const LevelTunnel& t : data.Tunnels)
    if (t.Spline == spline && distance > std::min(t.From, t.To) - 15.0f && distance < std::max(t.From, t.To) + 15.0f)
      return true;
  return false;
}

// --- building ----------------------------------------------------------------------------------

void BuildSkies(GUIController& gui, const std::string& levelName) {
  // The level's own sky is the day; it gains the sun's disc and a few fair-weather clouds.
  std::shared_ptr<SkyMaterial> day =
      RenderSettings::skybox
          ? RenderSettings::skybox
          : SkyMaterial::MakeGradient({0.27f, 0.48f, 0.85f, 1}, {0.78f, 0.86f, 0.94f, 1}, {0.38f, 0.42f, 0.3f, 1});
  if (day->name.empty()) day->name = levelName + "Sky";
  if (GameObject* sun = GameObject::FindWithTag("SunLight")) day->discDirection = -sun->transform()->forward();
  day->discColor = {1.0f, 0.97f, 0.85f, 1};
  day->discSize = 0.035f;
  day->clouds = 0.32f;
  day->cloudColor = {0.97f, 0.98f, 1.0f, 1};
  // The three skies must be separate objects: WeatherLook tells night and rain apart by comparing
  // the skybox pointer with the GUI's materials.
  RenderSettings::skybox = day;

  auto rain = SkyMaterial::MakeGradient(kRainTop, kRainHorizon, kRainBottom, 1.2f);
  rain->name = levelName + "RainSky";
  rain->clouds = 0.9f;
  rain->cloudColor = kRainClouds;

  auto night = SkyMaterial::MakeGradient(kNightTop, kNightHorizon, kNightBottom, 1.6f);
  night->name = levelName + "NightSky";
  night->stars = 1.0f;
  // The same direction is written out again in BuildEffects() for the moon's light. Change both,
  // or the moonlight will not come from the disc.
  night->discDirection = Vector3{-0.45f, 0.5f, 0.74f}.normalized();
  night->discColor = kMoon;
  night->discSize = 0.03f;

  gui.dayMaterial = day;
  gui.rainMaterial = rain;
  gui.nightMaterial = night;
  gui.FogDayColor = kFogRain;
  gui.FogNightColor = kFogNight;
}

ParticleEmitter* Emitter(GameObject* object, ParticlePreset preset, float rate, float life,
                         const std::shared_ptr<Texture2D>& sprite) {
  auto* follower = object->AddComponent<WeatherFollower>();
  (void)follower;
  auto* emitter = object->AddComponent<ParticleEmitter>();
  // The preset comes first: applied later, it could overwrite the values set below and by the
  // callers.
  emitter->ApplyPreset(preset);
  emitter->emissionRate = rate;
  emitter->startLifetime = life;
  // Rate times life is the number alive in a steady fall, and a tenth is added so that the cap
  // does not stop emission. Rain gets 1000 * 1.25 * 1.1 = 1375, snow 620 * 5.5 * 1.1 = 3751.
  emitter->maxParticles = static_cast<int>(rate * life * 1.1f);
  emitter->texture = sprite;
  // Drops start anywhere in a tall box, so the air is full from the first second and they are
  // seen falling past the camera, not only overhead.
  emitter->emitBoxSize = {50, 10, 50};
  return emitter;
}

void BuildEffects(World& world, GUIController& gui, WeatherLook& look) {
  // An empty object, separate from the drops, that serves as the GUI's rain switch. WeatherLook
  // takes it being active as a sign of an overcast sky.
  GameObject* rain = world.CreateGameObject("Rain");
  gui.Rain = rain;

  GameObject* drops = world.CreateGameObject("RainDrops");
  ParticleEmitter* r = Emitter(drops, ParticlePreset::Rain, kRainRate, kRainLife, weather_models::RainStreak());
  r->startSize = r->endSize = 0.34f;
  // Drops start at rest, and the downward pull of 14 does the rest: over a life of 1.25 seconds it
  // makes a fall of about 11 units (0.5 * 14 * 1.25 * 1.25).
  r->startSpeed = 0.0f;
  r->acceleration = {0.6f, -14.0f, 0};
  r->startColor = kDayRain;
  drops->GetComponent<WeatherFollower>()->Height = 5.0f;
  // Has no mesh: its active state alone tells WeatherLook to darken the ground. SnowGround below
  // works the same way.
  GameObject* wet = world.CreateGameObject("WetGround");
  gui.RainObjects = {Handle<GameObject>(drops), Handle<GameObject>(wet)};

  GameObject* flakes = world.CreateGameObject("SnowFlakes");
  ParticleEmitter* s = Emitter(flakes, ParticlePreset::Snow, kSnowRate, kSnowLife, weather_models::SnowFlake());
  s->startSize = s->endSize = 0.28f;
  // Flakes drift down at a walking pace, leaving the emitter's forward (turned to face down)
  // in a wide cone so that they wander.
  flakes->transform()->SetRotation(Quaternion::LookRotation(Vector3::down(), Vector3::forward()));
  s->acceleration = {0.2f, -0.1f, 0.1f};
  s->spreadAngle = 35.0f;
  s->startSpeed = 1.3f;
  s->startColor = s->endColor = Color{1, 1, 1, 0.95f};
  flakes->GetComponent<WeatherFollower>()->Height = 4.0f;
  GameObject* white = world.CreateGameObject("SnowGround");
  gui.SnowObjects = {Handle<GameObject>(flakes), Handle<GameObject>(white)};

  // Nothing falls until the weather says so; the interface's own start leaves the rain off too.
  for (GameObject* o : {rain, drops, wet, flakes, white}) o->SetActive(false);
  look.RainDrops = r;
  look.WetGround = wet;
  look.SnowGround = white;

  GameObject* moon = world.CreateGameObject("Moon");
  moon->transform()->SetRotation(Quaternion::LookRotation(-Vector3{-0.45f, 0.5f, 0.74f}.normalized(), Vector3::up()));
  Light* moonLight = moon->AddComponent<Light>();
  moonLight->type = LightType::Directional;
  moonLight->color = {0.55f, 0.62f, 0.85f, 1};
  moonLight->intensity = 0.35f;
  moon->SetActive(false);
  look.Moon = moon;
}

// Walks the line at fixed steps and tries the wanted side, then the other; a spot that fits on
// neither gets no post. Without level data the station and tunnel tests are skipped.
void BuildLamps(World& world, GameObject& level, GUIController& gui) {
  const LevelData* data = DataOf(level);
  const std::optional<json> feature = FeatureOf(level, "lamps");
  Place base = ReadPlace(feature ? *feature : json::object(), Place{});
  // CheckPlace() demands at least 20; a spacing of zero would keep the loop below from ever
  // ending.
  const float spacing = feature ? feature->value("spacing", kLampSpacing) : kLampSpacing;
  Spline* spline = SplineNamed(world, base.spline);
  if (!spline || !spline->initialized() || spline->length() <= 0) return;

  // Points along every other line, so that no post stands on a loop or a siding.
  std::vector<Vector3> otherLines;
  for (Spline* other : world.FindObjectsOfType<Spline>(true))
    if (other != spline && other->initialized())
      for (float d = 0; d <= other->length(); d += 4.0f) otherLines.push_back(other->GetPointAtDistance(d));
  // Compares level distance alone, so a line passing overhead or below counts too. A post within 4
  // units of a sampled point is refused.
  auto clear = [&](Vector3 p) {
    return std::none_of(otherLines.begin(), otherLines.end(), [&](Vector3 q) {
      const float dx = p.x - q.x, dz = p.z - q.z;
      return dx * dx + dz * dz < 4.0f * 4.0f;
    });
  };

  GameObject* holder = world.CreateGameObject("TrackLamps");
  gui.SpotLights.clear();
  int n = 0;
  // Starts half a step in: a line of 300 with spacing 60 gets tries at 30, 90, 150, 210 and 270.
  for (float d = spacing / 2; d < spline->length(); d += spacing) {
    Place place = base;
    place.distance = d;
    if (data && Occupied(*data, place.spline, d, place.side)) {
      place.side = -place.side;
      if (Occupied(*data, place.spline, d, place.side)) continue;
    }
    Vector3 at, toward;
    float trackY = 0;
    if (!Beside(world, place, at, toward, trackY)) continue;
    if (!clear(at)) {
      place.side = -place.side;
      // The side may have been flipped once already, so this flip can lead back to the station's
      // side. That is why Occupied() is asked again and Beside() recomputes the point.
      if ((data && Occupied(*data, place.spline, d, place.side)) || !Beside(world, place, at, toward, trackY) ||
          !clear(at))
        continue;
    }
    // The post stands on the ballast shoulder: never below the rails' level by much.
    at.y = std::max(at.y, trackY - 1.0f);
    GameObject* post =
        ModelObject(world, "TrackLamp" + std::to_string(n++), holder->transform(), weather_models::LampPost());
    // The model's arm reaches along +X; turn it toward the line.
    post->transform()->SetPositionAndRotation(
        at, Quaternion::LookRotation(Vector3::Cross(toward, Vector3::up()) * -1.0f, Vector3::up()));
    // Mesh and light share one object, so switching that object shows or hides the glowing bulb
    // and its light together.
    GameObject* lit = ModelObject(world, "LampLight", post->transform(), weather_models::LampBulb(), false);
    lit->transform()->SetLocalPosition(weather_models::BulbPosition());
    Light* light = lit->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = kLampColor;
    light->intensity = 1.8f;
    light->range = 16.0f;
    lit->SetActive(false);
    gui.SpotLights.emplace_back(light);
  }
}

void BuildWater(World& world, GameObject& level) {
  const std::optional<json> feature = FeatureOf(level, "water");
  if (!feature || !feature->contains("ponds")) return;
  int n = 0;
  for (const json& pond : feature->at("ponds")) {
    Place place = ReadPlace(pond, Place{"MainSpline", 0, 1, 40});
    Vector2 size{40, 25};
    if (pond.contains("size")) size = {pond["size"][0].get<float>(), pond["size"][1].get<float>()};
    Vector3 centre, toward;
    float trackY = 0;
    if (!Beside(world, place, centre, toward, trackY)) continue;
    // The surface lies level with the highest ground under it, so none of it is buried; where the
    // ground falls away a muddy bank shows under the water's edge.
    float high = centre.y, low = centre.y;
    if (Terrain* terrain = LevelTerrain(world)) {
      // along runs with the track and toward across it. The rotation below gives the model the
      // same axes, so size.x lies along the line and size.y across it, as sampled here.
      const Vector3 along = Vector3::Cross(Vector3::up(), toward);
      for (float u = -0.5f; u <= 0.5f; u += 0.25f)
        for (float v = -0.5f; v <= 0.5f; v += 0.25f) {
          const Vector3 p = centre + toward * (u * size.y) + along * (v * size.x);
          const float h = terrain->GetHeight(p.x, p.z);
          high = std::max(high, h);
          low = std::min(low, h);
        }
    }
    const Quaternion facing = Quaternion::LookRotation(toward, Vector3::up());
    const std::string name = "Pond" + std::to_string(n++);
    GameObject* root = world.CreateGameObject(name);
    root->transform()->SetPositionAndRotation({centre.x, high + 0.08f, centre.z}, facing);
    // The added 1 sinks the bank's foot under the lowest sample. With ground from 10 to 12 the
    // depth is 3, the water lies at 12.08 and the bank reaches from 12.03 down to 9.03.
    ModelObject(world, name + "Bank", root->transform(), weather_models::PondBank(size, high - low + 1.0f), false);
    GameObject* dayWater = ModelObject(
        world, name + "Day", root->transform(),
        weather_models::PondSurface({size.x, size.y}, {0.22f, 0.42f, 0.52f, 1}, {0.04f, 0.08f, 0.1f, 1}), false);
    dayWater->SetTag("WaterDay");
    GameObject* nightWater = ModelObject(
        world, name + "Night", root->transform(),
        weather_models::PondSurface({size.x, size.y}, {0.04f, 0.06f, 0.12f, 1}, {0.02f, 0.03f, 0.07f, 1}), false);
    nightWater->SetTag("WaterNight");
    // Raised by 0.01 so that the two surfaces do not share a plane and flicker. Only the night
    // renderer starts switched off; its object stays active.
    nightWater->transform()->SetLocalPosition({0, 0.01f, 0});
    nightWater->GetComponent<MeshRenderer>()->SetEnabled(false);
  }
}

// Each child of CabCameras gets its own pair, parented to it, so the blades stay put in that
// camera's view. With no train or no such holder nothing is done, and the GUI's list is left as it
// was.
void BuildWipers(World& world, GUIController& gui) {
  GameObject* train = GameObject::FindWithTag("Player");
  if (!train) return;
  GameObject* cabCameras = nullptr;
  for (Transform* child : train->transform()->children())
    if (child->gameObject()->name == "CabCameras") cabCameras = child->gameObject();
  if (!cabCameras) return;
  gui.Wipers.clear();
  for (Transform* camera : cabCameras->transform()->children()) {
    for (int side = 0; side < 2; ++side) {
      GameObject* wiper = ModelObject(world, "Wiper", camera, weather_models::Wiper(), false);
      // Pivots under the lower edge of the view, one left of centre, one right.
      wiper->transform()->SetLocalPosition({side == 0 ? -0.2f : 0.26f, -0.42f, 0.62f});
      auto* sweep = wiper->AddComponent<WiperSweep>();
      // In seconds, as WiperSweep adds it to the clock: the second blade runs 0.05 seconds ahead
      // of the first.
      sweep->Phase = 0.05f * static_cast<float>(side);
      wiper->SetActive(false);
      gui.Wipers.emplace_back(wiper);
    }
  }
}

// Both lamps are children of the train and carry the TrainLight tag. Their Light components start
// disabled while the objects stay active, which lets InteriorLamp keep moving its lamp even while
// it is dark.
void BuildTrainLamps(World& world) {
  GameObject* train = GameObject::FindWithTag("Player");
  if (!train) return;
  GameObject* head = world.CreateGameObject("HeadLamp");
  head->transform()->SetParent(train->transform(), false);
  head->transform()->SetLocalPosition({0, 2.4f, kHeadLampAhead});
  head->transform()->SetLocalRotation(Quaternion::Euler(6.0f, 0, 0));
  head->SetTag("TrainLight");
  Light* beam = head->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->color = {1.0f, 0.95f, 0.82f, 1};
  beam->intensity = 2.6f;
  beam->range = 70.0f;
  beam->spotAngle = 46.0f;
  beam->SetEnabled(false);

  GameObject* inside = world.CreateGameObject("InteriorLamp");
  inside->transform()->SetParent(train->transform(), false);
  inside->SetTag("TrainLight");
  Light* lamp = inside->AddComponent<Light>();
  lamp->type = LightType::Point;
  lamp->color = {1.0f, 0.9f, 0.7f, 1};
  lamp->intensity = 1.2f;
  lamp->range = 4.5f;
  lamp->SetEnabled(false);
  auto* mount = inside->AddComponent<InteriorLamp>();
  mount->Train = train;
  for (Transform* child : train->transform()->children())
    if (child->gameObject()->name == "CabCameras") mount->CabCameras = child->gameObject();
}

// The place is chosen in three layers: a fixed spot, then one worked out from the first station,
// then whichever fields the level file gives. A file with only a distance thus keeps the station's
// side and offset.
void BuildHoliday(World& world, GameObject& level) {
  const LevelData* data = DataOf(level);
  const std::optional<json> feature = FeatureOf(level, "holiday");
  // By default the decorations stand on the forecourt behind the first station's platform.
  Place place{"MainSpline", 60.0f, -1.0f, 14.0f};
  if (data && !data->Stations.empty()) {
    const LevelStation& st = data->Stations.front();
    // For a station at 500, 100 long, with offset 3 and width 4, this gives distance 525 and
    // offset 13.
    place = {st.Spline, st.Distance + st.Length * 0.25f, st.Side == TrackSide::Right ? 1.0f : -1.0f,
             st.Offset + st.Width + 6.0f};
  }
  if (feature) place = ReadPlace(*feature, place);
  Vector3 at, toward;
  float trackY = 0;
  if (!Beside(world, place, at, toward, trackY)) return;
  const Vector3 along = Vector3::Cross(Vector3::up(), toward);
  // The tree's spot already lies on the ground, but the eggs and the pumpkin stand 5 units to
  // either side and 2 nearer the line, so their heights are sampled anew. Without a terrain p
  // keeps its height.
  auto ground = [&](Vector3 p) {
    if (Terrain* terrain = LevelTerrain(world)) p.y = terrain->GetHeight(p.x, p.z);
    return p;
  };
  GameObject* holder = world.CreateGameObject("Holiday");
  auto* holiday = holder->AddComponent<HolidayController>();
  // Faces the line, so the pumpkin's grin and the eggs look at the passing train.
  const Quaternion facing = Quaternion::LookRotation(-toward, Vector3::up());
  GameObject* tree = ModelObject(world, "ChristmasTree", holder->transform(), weather_models::ChristmasTree());
  tree->transform()->SetPositionAndRotation(ground(at), facing);
  // Hung under the tree, so hiding the tree hides its lights too; they are also listed on their
  // own for the controller.
  GameObject* lights =
      ModelObject(world, "ChristmasLights", tree->transform(), weather_models::ChristmasLights(), false);
  (void)lights;
  GameObject* eggs = ModelObject(world, "EasterEggs", holder->transform(), weather_models::EasterEggs());
  eggs->transform()->SetPositionAndRotation(ground(at + along * 5.0f + toward * 2.0f), facing);
  eggs->transform()->SetLocalScale(Vector3::one() * 2.4f);
  GameObject* pumpkin = ModelObject(world, "Pumpkin", holder->transform(), weather_models::Pumpkin());
  pumpkin->transform()->SetPositionAndRotation(ground(at - along * 5.0f + toward * 2.0f),
                                               facing * Quaternion::Euler(0, 180, 0));
  pumpkin->transform()->SetLocalScale(Vector3::one() * 1.8f);
  holiday->ChristmasTree = tree;
  holiday->EasterEggs = eggs;
  holiday->Pumpkin = pumpkin;
  holiday->ChristmasLights = {Handle<GameObject>(lights)};
}

// The scenery's materials before the train is placed: what rain darkens and snow whitens.
void CollectGround(World& world) {
  GameObject* weather = world.CreateGameObject("Weather");
  auto* look = weather->AddComponent<WeatherLook>();
  // Renderers share materials. The set lets each be recorded once, with its colours before any
  // tint, which WeatherLook works from and returns to.
  std::set<Material*> seen;
  for (Renderer* renderer : world.FindObjectsOfType<Renderer>(true))
    for (const auto& material : renderer->materials)
      if (material && seen.insert(material.get()).second)
        look->Ground.push_back({material, material->color, material->emissionColor});
}

void DressWeather(World& world, GameObject& level) {
  std::vector<GUIController*> guis = world.FindObjectsOfType<GUIController>(true);
  GameObject* weather = world.Find("Weather");
  WeatherLook* look = weather ? weather->GetComponent<WeatherLook>() : nullptr;
  const LevelData* data = DataOf(level);
  // Ponds and decorations need neither the GUI nor the look, so they are built before the return
  // that gives up on the rest.
  BuildWater(world, level);
  BuildHoliday(world, level);
  if (guis.empty() || !look) return;
  GUIController& gui = *guis.front();
  look->Gui = &gui;
  BuildSkies(gui, data ? data->Name : std::string("Level"));
  BuildEffects(world, gui, *look);
  BuildLamps(world, level, gui);
  BuildWipers(world, gui);
  BuildTrainLamps(world);
  if (getenv("H23_CAB")) {
    GameObject* train = GameObject::FindWithTag("Player");
    for (Transform* child : train->transform()->children())
      if (child->gameObject()->name == "CabCameras") {
        GameObject* cam = child->children()[std::atoi(getenv("H23_CAB"))]->gameObject();
        cam->SetActive(true);
        cam->GetComponent<Camera>()->depth = 5;
        Log::Warning("cab camera " + cam->name);
      }
  }
}

// Takes the last in the list, so it relies on allCameras() putting the camera drawn on top at the
// end. Null when there is none.
Camera* DrawnCamera() {
  const std::vector<Camera*> cameras = Camera::allCameras();
  return cameras.empty() ? nullptr : cameras.back();
}

// Cab cameras are known by their parent, coach and wagon cameras by the start of their name.
// Renaming those would put the interior lamp back at its fixed spot in the train.
bool IsInsideView(const Camera& camera, const GameObject* cabCameras) {
  const Transform* parent = camera.transform()->parent();
  if (cabCameras && parent == cabCameras->transform()) return true;
  const std::string& name = camera.gameObject()->name;
  return name.starts_with("CameraCoach") || name.starts_with("CameraWagon");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Components

void WeatherFollower::LateUpdate() {
  const Camera* camera = DrawnCamera();
  if (!camera) return;
  Vector3 forward = camera->transform()->forward();
  // The view's tilt is dropped, or looking down would push the emitter toward the ground. A camera
  // looking straight down has no level direction left, so forward is used.
  forward.y = 0;
  forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward();
  transform()->SetPosition(camera->transform()->position() + forward * Ahead + Vector3{0, Height, 0});
}

// Remembers the level's own light before LateUpdate() first changes it. The overcast values are
// fractions of these, so they do not compound from one change to the next.
void WeatherLook::Start() {
  ambient_ = RenderSettings::ambientLight;
  if (Gui && Gui->SunLight)
    if (Light* sun = Gui->SunLight->GetComponent<Light>()) sunIntensity_ = sun->intensity;
}

void WeatherLook::LateUpdate() {
  GUIController* gui = Gui.get();
  if (!gui) return;
  const auto& sky = RenderSettings::skybox;
  const bool night = sky && sky == gui->nightMaterial;
  const bool overcast = (sky && sky == gui->rainMaterial) || (gui->Rain && gui->Rain->activeSelf());
  // Night is tested first and wins over rain, so a rainy night gets night light and dim drops.
  const Look look = night ? Look::Night : overcast ? Look::Overcast : Look::Clear;
  if (look != look_) {
    look_ = look;
    RenderSettings::ambientLight = look == Look::Night      ? kNightAmbient
                                   : look == Look::Overcast ? ambient_ * kOvercastAmbient
                                                            : ambient_;
    // Scaling the colour scaled its alpha as well; this sets it back.
    RenderSettings::ambientLight.a = 1;
    if (gui->SunLight)
      if (Light* sun = gui->SunLight->GetComponent<Light>())
        sun->intensity = look == Look::Overcast ? sunIntensity_ * kOvercastSun : sunIntensity_;
    if (Moon) Moon->SetActive(look == Look::Night);
    if (RainDrops) {
      RainDrops->startColor = look == Look::Night ? kNightRain : kDayRain;
      // Drops thin out as they age: by day alpha goes from 0.75 to 0.6, at night from 0.6 to 0.48.
      RainDrops->endColor = RainDrops->startColor * Color{1, 1, 1, 0.8f};
    }
  }
  // Snow is asked first and hides wetness when both are active. activeInHierarchy() also takes a
  // switched-off parent into account.
  const Cover cover = SnowGround && SnowGround->activeInHierarchy() ? Cover::Snow
                      : WetGround && WetGround->activeInHierarchy() ? Cover::Wet
                                                                    : Cover::Dry;
  if (cover == cover_) return;
  cover_ = cover;
  for (const Tinted& t : Ground) {
    switch (cover) {
      case Cover::Snow:
        // A red of 0.5 becomes 0.225, and 0.42 is added as emission. Scaling brings dark and light
        // ground closer together: 0.2 and 0.8 become 0.09 and 0.36.
        t.material->color = t.color * kSnowKeep;
        // The multiplication scaled alpha too, which could make the ground see-through.
        t.material->color.a = t.color.a;
        t.material->emissionColor = t.emission + kSnowWhite;
        break;
      case Cover::Wet:
        t.material->color = t.color * kWetDarken;
        t.material->color.a = t.color.a;
        // Needed when snow turns to rain, or the emission added for snow would remain.
        t.material->emissionColor = t.emission;
        break;
      default:
        t.material->color = t.color;
        t.material->emissionColor = t.emission;
    }
  }
}

void WeatherLook::OnDestroy() {
  // The materials were changed in place, so one that outlives this object would otherwise keep its
  // tint.
  for (const Tinted& t : Ground) {
    t.material->color = t.color;
    t.material->emissionColor = t.emission;
  }
}

void WiperSweep::Update() {
  // Phase and Period are in seconds. The lower bound of 0.1 keeps a Period of zero from dividing
  // by zero. A quarter of a period in, the blade stands at +Amplitude.
  const float t = (Time::time() + Phase) * 2.0f * Mathf::PI / std::max(Period, 0.1f);
  transform()->SetLocalRotation(Quaternion::Euler(0, 0, Amplitude * std::sin(t)));
}

// Sets a world position, so although the lamp is the train's child it has to be placed again each
// frame, late enough for the camera to have moved. In an inside view it hangs 0.6 above the eye,
// otherwise at a fixed point of the train.
void InteriorLamp::LateUpdate() {
  const Camera* camera = DrawnCamera();
  if (camera && IsInsideView(*camera, CabCameras.get())) {
    transform()->SetPosition(camera->transform()->position() + camera->transform()->up() * 0.6f);
    return;
  }
  if (Train) transform()->SetPosition(Train->transform()->TransformPoint({0, 3.2f, 2.0f}));
}

// ---------------------------------------------------------------------------------------------
// Install

void InstallWeatherScene() {
  weather::InstallWeather();
  // The build callbacks are empty: registration serves to check the JSON, and the dressing step
  // reads the features itself through FeatureOf(), so lamps also appear in levels that name none.
  RegisterLevelFeature({"lamps", [](const json& v, const LevelData& level) { return CheckPlace(v, level, false); },
                        [](World&, GameObject&, const json&) {}, -10});
  RegisterLevelFeature({"holiday", [](const json& v, const LevelData& level) { return CheckPlace(v, level, true); },
                        [](World&, GameObject&, const json&) {}, -10});
  RegisterLevelFeature({"water",
                        [](const json& v, const LevelData& level) -> std::string {
                          if (!v.is_object() || !v.contains("ponds") || !v.at("ponds").is_array())
                            return "ponds: expected a list";
                          // The index goes in front of the message, as in "ponds[1].distance:
                          // missing".
                          for (size_t i = 0; i < v.at("ponds").size(); ++i)
                            if (std::string e = CheckPlace(v.at("ponds")[i], level, true); !e.empty())
                              return "ponds[" + std::to_string(i) + "]." + e;
                          return "";
                        },
                        [](World&, GameObject&, const json&) {}, -10});
  // Must run before the step below, which needs the Weather object, and before the ponds, lamps
  // and wipers exist, or their materials would be tinted too.
  AddLevelDressing({"WeatherGround", [](World& world, GameObject&) { CollectGround(world); }, -5});
  AddLevelDressing({"Weather", DressWeather, 20});
}

}  // namespace fp::content
