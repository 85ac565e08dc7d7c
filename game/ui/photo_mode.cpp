#include "game/ui/photo_mode.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "game/menu/key_bindings.h"
#include "game/train/train_controller.h"
#include "game/ui/button_pictures.h"
#include "game/ui/gui_controller.h"
#include "game/ui/interface_parts.h"
#include "platform/core/core.h"
#include "platform/core/paths.h"
#include "platform/i18n/i18n.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/services/device.h"
#include "platform/ui/ui_system.h"

namespace fp {

namespace {

// The quarter a tile of a double-size picture draws: the lens shift and its corner in the
// picture (top left first, as the picture's rows run from the top).
struct Tile {
  Vector2 shift;
  int column, row;
};
constexpr Tile kTiles[] = {{{1.0f, -1.0f}, 0, 0}, {{-1.0f, -1.0f}, 1, 0}, {{1.0f, 1.0f}, 0, 1}, {{-1.0f, 1.0f}, 1, 1}};

}  // namespace

void PhotoMode::Start() {
  // The camera button beside the data sheet's, on the controls both interfaces share.
  const GUIController* gui = Interface.get();
  GameObject* shared = gui ? gui->MyCanvasShared.get() : nullptr;
  if (!shared) return;
  using namespace interface_parts;
  constexpr Vector2 kSize{130.0f, 110.0f};
  Button* button =
      MakeButton(world(), "PhotoButton", shared, {0.0f, 0.0f}, {0.0f, 0.0f}, {282.0f, 390.0f}, kSize, Color::white());
  button->GetComponent<ui::Image>()->sprite = ButtonPicture("PhotoSprite");
  GameObject* label = Element(world(), "PhotoButtonText", button->gameObject(), {0.5f, 0.0f}, {0.5f, 0.0f},
                              {0.0f, 4.0f}, {kSize.x - 8.0f, 30.0f});
  MakeReadout(label, 20.0f, TextAnchor::MiddleCenter)->text = I18n::Text("MobileGUI.Photo");
  const Handle<PhotoMode> self(this);
  button->onClick.Add(
      [self] {
        if (PhotoMode* p = self.get()) p->Enter();
      },
      this);
}

void PhotoMode::OnDestroy() {
  if (On) Leave();
  FinishWrites();
}

void PhotoMode::FinishWrites() {
  // A picture being written is finished, not cut off.
  for (Write& w : writes_) w.error.wait();
  CollectWrites();
}

void PhotoMode::Enter() {
  if (On) return;
  const std::vector<Camera*> cameras = Camera::allCameras();
  const Camera* view = cameras.empty() ? nullptr : cameras.back();  // the one drawn on top
  On = true;
  Problem.clear();
  timeScale_ = world().clock().timeScale;
  world().clock().timeScale = 0.0f;
  world().clock().playerPause = true;
  if (UiSystem* ui = UiSystem::Of(world())) ui->hidden = true;

  // Orbit round the engine from where the view was.
  const GameObject* player = world().FindWithTag("Player");
  const Vector3 from = view ? view->transform()->position() : Vector3{0, 10, -20};
  Pivot = player ? player->transform()->position() + Vector3{0, 2, 0} : from + Vector3{0, 0, 20};
  const Vector3 look = Pivot - from;
  Distance = std::clamp(look.magnitude(), kMinDistance, kMaxDistance);
  const Vector3 dir = look.magnitude() > 1e-3f ? look.normalized() : Vector3{0, 0, 1};
  Yaw = std::atan2(dir.x, dir.z) * Mathf::Rad2Deg;
  Pitch = -std::asin(std::clamp(dir.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  FieldOfView = view && !view->orthographic ? view->fieldOfView : 60.0f;

  GameObject* object = world().CreateGameObject("PhotoCamera");
  Camera* camera = object->AddComponent<Camera>();
  if (view) {
    camera->farClipPlane = view->farClipPlane;
    camera->nearClipPlane = view->nearClipPlane;
  }
  camera_ = object;
  hidden_.clear();
  for (Camera* c : cameras) {
    c->SetEnabled(false);
    hidden_.push_back(c);
  }
  PlaceCamera();
}

void PhotoMode::Leave() {
  if (!On) return;
  On = false;
  tile_ = requested_ = -1;
  picture_.reset();
  world().clock().timeScale = timeScale_;
  world().clock().playerPause = false;
  // The interface comes back at the end of the frame, so that the Escape that ended the photo
  // does not also leave the line through it.
  for (const Handle<Camera>& c : hidden_)
    if (Camera* camera = c.get()) camera->SetEnabled(true);
  hidden_.clear();
  if (GameObject* object = camera_.get()) world().Destroy(object);
  camera_ = {};
}

void PhotoMode::Update() {
  CollectWrites();
  if (!On) {
    if (bindings::KeyDown(bindings::Named("Photo"))) Enter();
    return;
  }
  if (tile_ >= 0) return;  // the camera holds still while a picture is drawn
  if (bindings::KeyDown(bindings::Named("PhotoLeave"))) {
    Leave();
    return;
  }
  if (bindings::KeyDown(bindings::Named("PhotoTake"))) {
    TakePicture(Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? 2 : 1);
    return;
  }
  Steer();
  PlaceCamera();
}

void PhotoMode::Steer() {
  const float dt = Time::unscaledDeltaTime();
  // Orbit: a drag of the mouse or of one finger.
  if (Input::touchCount() == 1) {
    const Touch t = Input::GetTouch(0);
    Yaw += t.deltaPosition.x * kOrbitSpeed;
    Pitch -= t.deltaPosition.y * kOrbitSpeed;
  } else if (Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) {
    // "Mouse X" reads a tenth of the pixels moved; the press itself may jump the pointer.
    Yaw += Input::GetAxis("Mouse X") * 10.0f * kOrbitSpeed;
    Pitch -= Input::GetAxis("Mouse Y") * 10.0f * kOrbitSpeed;
  }
  Pitch = std::clamp(Pitch, -89.0f, 89.0f);
  // Field of view with the wheel, the orbit's reach with PhotoNearer and PhotoFarther (Z, X).
  // "Mouse ScrollWheel" reads a tenth of a notch.
  FieldOfView = std::clamp(FieldOfView - Input::GetAxis("Mouse ScrollWheel") * 10.0f * kFieldOfViewStep,
                           kMinFieldOfView, kMaxFieldOfView);
  auto axis = [](std::string_view plus, std::string_view minus) {
    return (bindings::KeyHeld(bindings::Named(plus)) ? 1.0f : 0.0f) -
           (bindings::KeyHeld(bindings::Named(minus)) ? 1.0f : 0.0f);
  };
  const float reach = axis("PhotoFarther", "PhotoNearer");
  Distance = std::clamp(Distance * std::pow(2.0f, reach * dt), kMinDistance, kMaxDistance);
  // Fly: the pivot moves with the view, level with the ground; PhotoDown and PhotoUp (Q, E) go
  // down and up.
  const Quaternion heading = Quaternion::Euler(0.0f, Yaw, 0.0f);
  const Vector3 ahead = heading * Vector3{0, 0, 1}, side = heading * Vector3{1, 0, 0};
  const float forward = axis("PhotoForward", "PhotoBack");
  const float right = axis("PhotoRight", "PhotoLeft");
  const float up = axis("PhotoUp", "PhotoDown");
  Pivot = Pivot + (ahead * forward + side * right + Vector3{0, 1, 0} * up) * (kFlySpeed * dt);
}

void PhotoMode::PlaceCamera() {
  GameObject* object = camera_.get();
  if (!object) return;
  const Quaternion turn = Quaternion::Euler(Pitch, Yaw, 0.0f);
  object->transform()->SetPositionAndRotation(Pivot + turn * Vector3{0, 0, -Distance}, turn);
  if (Camera* camera = object->GetComponent<Camera>()) camera->fieldOfView = FieldOfView;
}

std::filesystem::path PhotoMode::NextPicturePath() const {
  const LocalDateTime now = Device::Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.Year, now.Month, now.Day, now.Hour, now.Minute,
                now.Second);
  const std::filesystem::path folder = Paths::PhotoDir();
  const std::string stem = world().scenes().activeSceneName() + "-" + stamp;
  auto taken = [&](const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec) || p == picturePath_ ||
           std::any_of(writes_.begin(), writes_.end(), [&](const Write& w) { return w.path == p; });
  };
  std::filesystem::path p = folder / (stem + ".png");
  for (int n = 2; taken(p); ++n) p = folder / (stem + "-" + std::to_string(n) + ".png");
  return p;
}

void PhotoMode::TakePicture(int scale) {
  if (!On || tile_ >= 0) return;
  RenderSystem* render = world().GetSubsystem<RenderSystem>();
  if (!render || render->headless()) {
    Problem = "a run without a display draws no pictures";
    Log::Warning("PhotoMode: " + Problem);
    return;
  }
  scale_ = scale == 2 ? 2 : 1;
  picturePath_ = NextPicturePath();
  picture_ = std::make_shared<FrameImage>();
  tile_ = 0;
  CaptureNextTile();
}

void PhotoMode::CaptureNextTile() {
  Camera* camera = camera_ ? camera_->GetComponent<Camera>() : nullptr;
  RenderSystem* render = world().GetSubsystem<RenderSystem>();
  if (!camera || !render) {
    tile_ = -1;
    return;
  }
  requested_ = tile_;
  const bool tiled = scale_ == 2;
  camera->lensZoom = tiled ? 2.0f : 1.0f;
  camera->lensShift = tiled ? kTiles[tile_].shift : Vector2{0, 0};
  const Handle<PhotoMode> self(this);
  render->RequestCapture([self](const FrameImage& frame) {
    PhotoMode* p = self.get();
    if (!p || p->tile_ < 0 || !p->picture_) return;
    FrameImage& picture = *p->picture_;
    if (p->scale_ == 1) {
      picture = frame;
    } else {
      // Each quarter into its corner of the double-size picture.
      if (picture.pixels.empty()) {
        picture.width = frame.width * 2;
        picture.height = frame.height * 2;
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, Color32{});
      }
      const Tile& tile = kTiles[p->tile_];
      for (int y = 0; y < frame.height && y < picture.height / 2; ++y)
        std::copy_n(frame.pixels.begin() + static_cast<ptrdiff_t>(y) * frame.width,
                    std::min(frame.width, picture.width / 2),
                    picture.pixels.begin() + static_cast<ptrdiff_t>(y + tile.row * frame.height) * picture.width +
                        tile.column * frame.width);
    }
    p->tile_ = p->scale_ == 1 ? 4 : p->tile_ + 1;
  });
}

void PhotoMode::LateUpdate() {
  if (!On)
    if (UiSystem* ui = UiSystem::Of(world()); ui && ui->hidden) ui->hidden = false;
  // A tile captured at the end of the last frame: ask for the next, or hand the whole picture
  // to the encoder.
  if (tile_ < 0 || !picture_) return;
  if (tile_ < 4) {
    if (requested_ != tile_) CaptureNextTile();
    return;
  }
  if (Camera* camera = camera_ ? camera_->GetComponent<Camera>() : nullptr) {
    camera->lensZoom = 1.0f;
    camera->lensShift = {0, 0};
  }
  Encode(std::move(picture_), picturePath_);
  picturePath_.clear();
  tile_ = requested_ = -1;
}

void PhotoMode::Encode(std::shared_ptr<FrameImage> image, std::filesystem::path path) {
  Write w;
  w.path = path;
  w.started = std::chrono::steady_clock::now();
  w.error = std::async(std::launch::async, [image = std::move(image), path] {
    std::string error;
    return WritePng(*image, path, &error) ? std::string() : (error.empty() ? path.string() + ": not written" : error);
  });
  writes_.push_back(std::move(w));
}

void PhotoMode::CollectWrites() {
  for (auto it = writes_.begin(); it != writes_.end();) {
    if (it->error.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    const std::string error = it->error.get();
    LastWriteSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - it->started).count();
    if (error.empty()) {
      LastPicture = it->path.string();
      ++Pictures;
      Log::Info("PhotoMode: picture written to " + LastPicture);
    } else {
      Problem = error;
      Log::Error("PhotoMode: picture failed: " + error);
    }
    it = writes_.erase(it);
  }
}

}  // namespace fp
