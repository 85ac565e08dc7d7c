// The engine's sound: the clip of each speed band, the rolling noise's loudness, pitch mode, the
// loudness in a cab, silence while the loading picture shows; and the chimney smoke.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/train/driver_controller.h"
#include "game/train/firebox.h"
#include "game/train/sound_manager.h"
#include "game/train/steam_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/render/particles.h"
#include "tests/game/train/train_fixture.h"

namespace fp {
namespace {

class SoundTest : public testing::TrainTest {
 protected:
  SoundTest() {
    world.AddSubsystem<AudioSystem>(world);
    InstallSoundSeams();
  }
  ~SoundTest() override {
    SoundManager::InterstitialShowing = nullptr;
    SoundManager::StandsUncoupled = nullptr;
    AudioListener::volume = 1.0f;
  }

  std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto& clip = clips_[name];
    if (!clip) clip = AudioClip::FromFunction(name, 0.5, 8000, [](double t) { return static_cast<float>(0.1 * t); });
    return clip;
  }
  // Builds the level with a sound manager on the engine the train starts with.
  SoundManager& LoadWithSound(bool pitchMode = false) {
    const std::string level = "FarmLand";
    world.scenes().Register(level, [this, pitchMode](World& w) {
      scene = testing::BuildTrainScene(w, {});
      GameObject* engine = scene.train->Engines[static_cast<size_t>(scene.train->SelectedEngine)].get();
      auto* source = engine->AddComponent<AudioSource>();
      source->playOnAwake = false;
      GameObject* rollingObject = w.CreateGameObject("Rolling", scene.train->transform());
      auto* rolling = rollingObject->AddComponent<AudioSource>();
      rolling->playOnAwake = false;
      rolling->clip = Clip("TrainTrundleSound");
      sound_ = engine->AddComponent<SoundManager>();
      sound_->TrainTrundleSound = rolling;
      sound_->IdleSound = Clip("IdleSound");
      sound_->SlowSound = Clip("SlowSound");
      sound_->MediumSound = Clip("MediumSound");
      sound_->FastSound = Clip("FastSound");
      sound_->VeryFastSound = Clip("VeryFastSound");
      sound_->SuperFastSound = Clip("SuperFastSound");
      sound_->PitchSound = Clip("PitchSound");
      sound_->HornSound = Clip("Horn");
      sound_->PitchSpeed = pitchMode;
    });
    world.scenes().LoadSceneNow(level);
    Frames(1);
    return *sound_;
  }
  AudioSource& EngineSource() { return *sound_->GetComponent<AudioSource>(); }
  AudioSource& Rolling() { return *sound_->TrainTrundleSound; }
  std::string Playing() { return EngineSource().clip ? EngineSource().clip->name : ""; }

  SoundManager* sound_ = nullptr;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

TEST_F(SoundTest, EachSpeedBandHasItsClip) {
  SoundManager& sound = LoadWithSound();
  struct Case {
    float speed;
    const char* clip;
  };
  for (const Case c : {Case{8, "SlowSound"}, Case{9, "MediumSound"}, Case{-20, "FastSound"}, Case{30, "VeryFastSound"},
                       Case{34, "SuperFastSound"}, Case{0, "IdleSound"}}) {
    sound.PlayEngineSound(c.speed, 40.0f);
    EXPECT_EQ(Playing(), c.clip) << c.speed;
    EXPECT_TRUE(EngineSource().isPlaying());
    EXPECT_EQ(Rolling().isPlaying(), c.speed != 0.0f) << "standing, the rolling noise stops";
  }
}

TEST_F(SoundTest, TheSameBandKeepsItsClipRunning) {
  SoundManager& sound = LoadWithSound();
  sound.PlayEngineSound(12, 40.0f);
  Frames(10);
  const float into = EngineSource().time();
  ASSERT_GT(into, 0.0f);
  sound.PlayEngineSound(13, 40.0f);
  EXPECT_GE(EngineSource().time(), into) << "not restarted";
}

TEST_F(SoundTest, RollingNoiseFollowsTheWholeSpeed) {
  LoadWithSound();
  for (auto [speed, volume] : {std::pair{3.9f, 0.3f}, std::pair{7.5f, 0.7f}, std::pair{-2.5f, 0.2f}, std::pair{25.0f, 0.7f}}) {
    Train().CurrentSpeed = speed;
    Frames(1);
    EXPECT_NEAR(Rolling().volume, volume, 1e-6f) << speed;
  }
  Train().CurrentSpeed = 20.0f;
  Train().TrainCameraIndex = 2;  // riding in a coach
  Frames(1);
  EXPECT_NEAR(Rolling().volume, 0.1f, 1e-6f);
  SoundManager::StandsUncoupled = [](TrainController&) { return true; };
  Frames(1);
  EXPECT_EQ(Rolling().volume, 0.0f) << "an engine away from its cars rolls quietly";
}

TEST_F(SoundTest, PitchModeBendsTheClipWithTheSpeed) {
  LoadWithSound(true);
  Train().CurrentSpeed = 20.0f;  // half of the top speed 40
  for (auto& entry : Train().TrainInformation->TrainInformation) entry->BendyTopSpeed = 40.0f;
  Frames(1);
  EXPECT_EQ(Playing(), "PitchSound");
  EXPECT_NEAR(EngineSource().pitch, 1.15f, 1e-5f);
  Train().CurrentSpeed = 0.0f;
  Frames(1);
  EXPECT_EQ(Playing(), "IdleSound");
  EXPECT_EQ(EngineSource().volume, 0.5f);
  EXPECT_FALSE(Rolling().isPlaying());
}

TEST_F(SoundTest, TheHandCarStandingStillIsSilent) {
  SoundManager& sound = LoadWithSound(true);
  sound.IsHandCar = true;
  Train().CurrentSpeed = 0.0f;
  Frames(1);
  EXPECT_FALSE(EngineSource().isPlaying());
  Train().CurrentSpeed = 2.0f;
  Frames(1);
  EXPECT_TRUE(EngineSource().isPlaying());
  EXPECT_EQ(Playing(), "PitchSound");
}

TEST_F(SoundTest, ADieselCabIsQuieterThanASteamCab) {
  SoundManager& sound = LoadWithSound();
  sound.Muffled = true;
  Frames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.6f);
  sound.SteamCab = true;
  Frames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f) << "a steam cab is open to the world";
  sound.SteamCab = false;
  sound.Muffled = false;
  Frames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
}

TEST_F(SoundTest, TheLoadingPictureSilencesTheEngine) {
  SoundManager& sound = LoadWithSound();
  sound.PlayEngineSound(10, 40.0f);
  ASSERT_TRUE(EngineSource().isPlaying());
  SoundManager::InterstitialShowing = [] { return true; };
  Frames(1);
  EXPECT_FALSE(EngineSource().isPlaying());
  EXPECT_FALSE(Rolling().isPlaying());
  sound.PlayEngineSound(20, 40.0f);
  EXPECT_FALSE(EngineSource().isPlaying()) << "no band change brings it back meanwhile";
}

TEST_F(SoundTest, TheHornGoesThroughTheSeam) {
  LoadWithSound();
  Train().SelectedEngine = 9;
  Train().PlayHorn();
  EXPECT_EQ(Rolling().oneShotCount(), 1) << "the rolling source plays the one-shots when there is no horn source";
}

TEST_F(SoundTest, SmokeThickensWithSpeedAndTurnsOnceForReverse) {
  EXPECT_FLOAT_EQ(SteamController::EmissionFor(0, 40), 10.0f);
  EXPECT_FLOAT_EQ(SteamController::EmissionFor(-20, 40), 55.0f);
  EXPECT_FLOAT_EQ(SteamController::EmissionFor(60, 40), 100.0f);

  Load();
  GameObject* chimney = Make("Chimney", Train().transform());
  chimney->SetTag("Steam");
  GameObject* smoke = Make("Smoke", chimney->transform());
  smoke->SetTag("SmokeLarge");
  auto* emitter = smoke->AddComponent<ParticleEmitter>();
  auto* steam = Train().gameObject()->AddComponent<SteamController>();
  steam->MyTrainController = scene.train;
  Frames(1);
  EXPECT_GT(emitter->emissionRate, 0.0f);
  const Quaternion forward = smoke->transform()->localRotation();
  Train().SplineWalkerNew->SetDirection(SplineDirection::Backward);
  Frames(3);
  EXPECT_TRUE(steam->SteamRotated);
  const Quaternion turned = smoke->transform()->localRotation();
  EXPECT_GT(Quaternion::Angle(forward, turned), 1.0f);
  Frames(3);
  EXPECT_NEAR(Quaternion::Angle(turned, smoke->transform()->localRotation()), 0.0f, 1e-3f) << "turned once";
  Train().SplineWalkerNew->SetDirection(SplineDirection::Forward);
  Frames(1);
  EXPECT_FALSE(steam->SteamRotated);
}

TEST_F(SoundTest, TheDriverWearsTheChosenOutfitAndLeavesTheWindowToThePlayer) {
  Prefs::SetInt("SelectedDriverIndex", 2);
  Load();
  GameObject* holder = Make("Driver", Train().transform());
  auto* driver = holder->AddComponent<DriverController>();
  driver->MyTrainController = scene.train;
  for (int i = 0; i < 4; ++i) driver->DriverModels.emplace_back(Make("Outfit" + std::to_string(i), holder->transform()));
  Frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(driver->DriverModels[static_cast<size_t>(i)]->activeSelf(), i == 2) << i;
  Train().InsideCab = true;
  Frames(1);
  for (const auto& figure : driver->DriverModels) EXPECT_FALSE(figure->activeSelf());
}

class FireboxTest : public testing::TrainTest {
 protected:
  ~FireboxTest() override {
    OpenSteamEngineFurnace::EarnAchievement = nullptr;
    OpenSteamEngineFurnace::CountOpening = nullptr;
  }
};

TEST_F(FireboxTest, DoorsSwingOpenShowTheFireAndCountOnlyFromTheCab) {
  std::vector<std::string> earned;
  int openings = 0;
  OpenSteamEngineFurnace::EarnAchievement = [&](AchievementId id) { earned.emplace_back(AchievementTitle(id)); };
  OpenSteamEngineFurnace::CountOpening = [&] { return ++openings; };
  Load();
  GameObject* box = Make("Firebox");
  auto* furnace = box->AddComponent<OpenSteamEngineFurnace>();
  furnace->doorL = Make("DoorL", box->transform());
  furnace->doorR = Make("DoorR", box->transform());
  GameObject* coal = Make("Coal", box->transform());
  coal->SetActive(false);
  furnace->psCoals.emplace_back(coal);
  Frames(1);
  EXPECT_FLOAT_EQ(furnace->rotateSpeedLever, 120.0f * 40.0f / 80.0f) << "lever and doors finish together";

  furnace->OnPointerDown();
  EXPECT_TRUE(furnace->doorsOpen);
  EXPECT_EQ(earned, std::vector<std::string>{"火种  "}) << "a click earns it even from outside the cab";
  EXPECT_EQ(openings, 0);
  RunFor(1.0);
  EXPECT_GE(furnace->rot, 80.0f);
  EXPECT_TRUE(coal->activeSelf());
  EXPECT_GT(Quaternion::Angle(Quaternion::identity(), furnace->doorL->transform()->localRotation()), 70.0f);

  furnace->OnPointerDown();
  RunFor(1.0);
  EXPECT_LE(furnace->rot, 0.0f);
  EXPECT_FALSE(coal->activeSelf()) << "closed, the fire is hidden";

  Train().InsideCab = true;
  for (int i = 0; i < 20; ++i) furnace->OnPointerDown();
  EXPECT_EQ(openings, 10) << "only openings count";
  EXPECT_EQ(std::count(earned.begin(), earned.end(), "蒸汽     "), 1) << "past nine openings from the cab";
}

}  // namespace
}  // namespace fp
