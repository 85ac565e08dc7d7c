// The engine's sound: the clip of each speed band, the rolling noise's loudness, pitch mode, the
// loudness in a cab, silence while the loading picture shows; and the chimney smoke.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/train/driver_controller.h"
#include "game/train/firebox.h"
#include "game/train/running_gear_sound.h"
#include "game/train/sound_manager.h"
#include "game/train/sound_places.h"
#include "game/train/steam_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_follower.h"
#include "platform/render/particles.h"
#include "tests/game/train/train_fixture.h"

namespace fp {
namespace {

// Adds sound to the train fixture. The hooks on SoundManager and the listener's volume are static,
// shared by all tests in the process, so whatever a test sets there has to be undone when the
// fixture goes.
class SoundTest : public testing::TrainTest {
 protected:
  SoundTest() { world.AddSubsystem<AudioSystem>(world); }
  // Some tests set hooks that capture their local variables by reference. Those are gone once the
  // test body ends, so a hook left in place would read dead memory in the next test.
  ~SoundTest() override {
    SoundManager::InterstitialShowing = nullptr;
    SoundManager::StandsUncoupled = nullptr;
    SoundManager::DemandedSpeed = nullptr;
    AudioListener::volume = 1.0f;
  }

  // Makes a clip on first use and returns the same one for the same name afterwards. Each is half
  // a second long, and the tests of the held horn and the steam beats work out their figures from
  // that length.
  std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto& clip = clips_[name];
    if (!clip) clip = AudioClip::FromFunction(name, 0.5, 8000, [](double t) { return static_cast<float>(0.1 * t); });
    return clip;
  }
  // Builds the level with a sound manager on the engine the train starts with.
  SoundManager& LoadWithSound(bool pitchMode = false) {
    const std::string level = "FarmLand";
    // The builder runs when the level is loaded, and it is what fills `scene` and `sound_`. Until
    // then `sound_` is null, so EngineSource, Rolling and Playing may be called only after
    // LoadWithSound.
    world.scenes().Register(level, [this, pitchMode](World& w) {
      scene = testing::BuildTrainScene(w, {});
      GameObject* engine = scene.train->Engines[static_cast<size_t>(scene.train->SelectedEngine)].get();
      auto* source = engine->AddComponent<AudioSource>();
      // Switched off so that a playing source shows the sound manager's doing and not the source
      // starting by itself.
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
    // One frame passes before the manager is handed out, so tests begin with a scene that has
    // already been updated.
    Frames(1);
    return *sound_;
  }
  AudioSource& EngineSource() { return *sound_->GetComponent<AudioSource>(); }
  AudioSource& Rolling() { return *sound_->TrainTrundleSound; }
  // Gives an empty name when no clip is set, so a comparison fails cleanly instead of following a
  // null pointer.
  std::string Playing() { return EngineSource().clip ? EngineSource().clip->name : ""; }

  SoundManager* sound_ = nullptr;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

// The speeds sit close to the edges of the bands: 8 is still slow and 9 medium, 30 very fast and
// 34 super fast. The -20 shows that the band goes by the size of the speed, not its direction.
TEST_F(SoundTest, EachSpeedBandHasItsClip) {
  SoundManager& sound = LoadWithSound();
  struct Case {
    float speed;
    const char* clip;
  };
  for (const Case c : {Case{8, "SlowSound"}, Case{9, "MediumSound"}, Case{-20, "FastSound"}, Case{30, "VeryFastSound"},
                       Case{34, "SuperFastSound"}, Case{0, "IdleSound"}}) {
    // No frame runs between the call and the checks, so the call itself has to change the clip and
    // start or stop both sources.
    sound.PlayEngineSound(c.speed, 40.0f);
    EXPECT_EQ(Playing(), c.clip) << c.speed;
    EXPECT_TRUE(EngineSource().isPlaying());
    EXPECT_EQ(Rolling().isPlaying(), c.speed != 0.0f) << "standing, the rolling noise stops";
  }
}

// 12 and 13 share a band. No frame runs between the two readings of the time, so an earlier second
// reading can only mean that the clip was started again.
TEST_F(SoundTest, TheSameBandKeepsItsClipRunning) {
  SoundManager& sound = LoadWithSound();
  sound.PlayEngineSound(12, 40.0f);
  Frames(10);
  const float into = EngineSource().time();
  ASSERT_GT(into, 0.0f);
  sound.PlayEngineSound(13, 40.0f);
  EXPECT_GE(EngineSource().time(), into) << "not restarted";
}

// The loudness is a tenth for each whole unit of speed, without its sign, up to 0.7: 3.9 counts as
// 3 and gives 0.3, -2.5 counts as 2 and gives 0.2, and 25 is held at 0.7.
TEST_F(SoundTest, RollingNoiseFollowsTheWholeSpeed) {
  LoadWithSound();
  for (auto [speed, volume] :
       {std::pair{3.9f, 0.3f}, std::pair{7.5f, 0.7f}, std::pair{-2.5f, 0.2f}, std::pair{25.0f, 0.7f}}) {
    Train().CurrentSpeed = speed;
    Frames(1);
    EXPECT_NEAR(Rolling().volume, volume, 1e-6f) << speed;
  }
  Train().CurrentSpeed = 20.0f;
  Train().TrainCameraIndex = 2;  // riding in a coach
  Frames(1);
  EXPECT_NEAR(Rolling().volume, 0.1f, 1e-6f);
  // The camera is still in the coach, so this also shows that standing uncoupled wins over the
  // coach's fixed 0.1.
  SoundManager::StandsUncoupled = [](TrainController&) { return true; };
  Frames(1);
  EXPECT_EQ(Rolling().volume, 0.0f) << "an engine away from its cars rolls quietly";
}

TEST_F(SoundTest, PitchModeBendsTheClipWithTheSpeed) {
  LoadWithSound(true);
  Train().CurrentSpeed = 20.0f;  // half of the top speed 40
  // The top speed is set on all entries, so the result doesn't depend on which engine the train
  // starts with.
  for (auto& entry : Train().TrainInformation->TrainInformation) entry->BendyTopSpeed = 40.0f;
  Frames(1);
  EXPECT_EQ(Playing(), "PitchSound");
  EXPECT_NEAR(EngineSource().pitch, 1.15f, 1e-5f);
  // Standing still leaves pitch mode's own clip for the idle one, at half volume.
  Train().CurrentSpeed = 0.0f;
  Frames(1);
  EXPECT_EQ(Playing(), "IdleSound");
  EXPECT_EQ(EngineSource().volume, 0.5f);
  EXPECT_FALSE(Rolling().isPlaying());
}

// Where another engine would idle, the hand car plays nothing at speed 0. Pitch mode is on, so
// once it moves it gets the pitch clip like the rest.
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
  // Muffled stays set here, so SteamCab has to override it and not merely be an alternative to it.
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
  // 20 belongs to another band than the 10 played before, so this call would normally change the
  // clip and start it. The hook still reports the picture, and that must come first.
  sound.PlayEngineSound(20, 40.0f);
  EXPECT_FALSE(EngineSource().isPlaying()) << "no band change brings it back meanwhile";
}

// The horn is asked for on the train controller, which knows it only through the sound manager. No
// horn source was given, so the sound must fall back to another source instead of being lost.
TEST_F(SoundTest, TheHornGoesThroughTheSeam) {
  LoadWithSound();
  Train().SelectedEngine = 9;
  Train().PlayHorn();
  EXPECT_EQ(Rolling().oneShotCount(), 1) << "the rolling source plays the one-shots when there is no horn source";
}

// The held horn, told every frame as the interface does.
class HeldHornTest : public SoundTest {
 protected:
  // Hides the train fixture's own Load. The horn source hangs on the train and not on the engine,
  // so switching an engine off doesn't switch off the source with it.
  SoundManager& Load() {
    SoundManager& sound = LoadWithSound();
    GameObject* holder = world.CreateGameObject("HornHold", Train().transform());
    auto* source = holder->AddComponent<AudioSource>();
    source->playOnAwake = false;
    sound.HornHoldSource = source;
    sound.HornLoop = Clip("HornLoop");
    return sound;
  }
  // Runs `seconds` telling the horn `held` every frame; the longest the horn sounded above half.
  void Hold(SoundManager& sound, bool held, double seconds) {
    // The horn is told before each frame, since the manager takes silence from the interface as
    // letting go. One step is one frame of a sixtieth of a second.
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
      sound.HoldHorn(held);
      Frames(1);
      if (sound.HornLevel() > 0.5f) loud += 1.0 / 60.0;
    }
  }
  // Adds up over all calls of Hold in a test and is never reset, so the expected lengths are
  // totals.
  double loud = 0.0;
};

// The level and the pitch rise at different rates: after 0.1 s the level is full while the pitch
// is still below 1. The total of 3.0 s is 0.1 + 2.9, less the few frames in which the level climbs
// to half, which the 0.05 allows for.
TEST_F(HeldHornTest, SwellsSoundsWhileHeldAndDiesAwayWhenLetGo) {
  SoundManager& sound = Load();
  Hold(sound, true, 0.1);
  EXPECT_EQ(sound.HornLevel(), 1.0f) << "full within a tenth of a second";
  EXPECT_LT(sound.HornHoldSource->pitch, 1.0f) << "still coming up to pitch";
  Hold(sound, true, 2.9);
  EXPECT_NEAR(sound.HornHoldSource->pitch, 1.0f, 1e-3f);
  EXPECT_NEAR(loud, 3.0, 0.05);
  Hold(sound, false, 0.3);
  EXPECT_EQ(sound.HornLevel(), 0.0f);
  EXPECT_FALSE(sound.HornHoldSource->isPlaying()) << "silent sources give their voice back";
  EXPECT_NEAR(loud, 3.0, 0.05) << "the fall is quick";
}

// The horn is held for one frame only, so nearly all of the 0.3 s comes after the release: the
// manager must keep sounding until the shortest length is reached. The tolerance is a little over
// two frames.
TEST_F(HeldHornTest, ATapSoundsAsLongAsTheShortHorn) {
  SoundManager& sound = Load();  // the short horn here lasts 0.5 s, so a tap 0.3 s
  Hold(sound, true, 1.0 / 60.0);
  Hold(sound, false, 1.0);
  EXPECT_NEAR(loud, 0.3, 0.04);
}

TEST_F(HeldHornTest, LetsGoWhenTheInterfaceStopsTelling) {
  SoundManager& sound = Load();
  Hold(sound, true, 1.0);
  // Half a second without a call to HoldHorn, which must count as a release.
  Frames(30);  // another engine shown, or the interface gone: nobody holds it any more
  EXPECT_EQ(sound.HornLevel(), 0.0f);
}

TEST_F(HeldHornTest, AnEngineThatGoesLeavesNoHornSoundingForTheNext) {
  SoundManager& sound = Load();
  Hold(sound, true, 0.5);
  ASSERT_TRUE(sound.HornHoldSource->isPlaying());
  // The source sits on the train, so it stays active here; the engine's manager has to stop it as
  // it goes inactive.
  sound.gameObject()->SetActive(false);  // the next engine is shown
  Frames(1);
  EXPECT_FALSE(sound.HornHoldSource->isPlaying()) << "the train's horn source is shared by its engines";
}

TEST_F(HeldHornTest, PressedAgainWhileDyingAwayItSwellsFromWhereItIs) {
  SoundManager& sound = Load();
  Hold(sound, true, 1.0);
  // 0.02 s comes to two frames of falling, short enough to catch the level between 1 and 0, which
  // the assertions make sure of.
  Hold(sound, false, 0.02);
  const float falling = sound.HornLevel();
  ASSERT_LT(falling, 1.0f);
  ASSERT_GT(falling, 0.0f);
  Hold(sound, true, 1.0 / 60.0);
  EXPECT_GT(sound.HornLevel(), falling);
  EXPECT_TRUE(sound.HornHoldSource->isPlaying());
}

// The power times eight, rounded up, gives the notch: 0.3 is 2.4 and so notch 3. A notch is held
// until the power is a third of a step past its edge. From notch 3 that means above 3.33 or below
// 1.67: 0.39 (3.12) and 0.22 (1.76) stay, 0.45 (3.6) goes up and 0.2 (1.6) goes down. Leaving idle
// has no such margin, as 0.01 already gives notch 1.
TEST(NotchTest, TheNotchFollowsThePowerAndHoldsNearItsEdges) {
  struct Case {
    float power;
    int current, notch;
  };
  for (const Case c : {Case{0.0f, 5, 0}, Case{0.3f, 0, 3}, Case{1.0f, 1, 8}, Case{0.01f, 0, 1}, Case{0.39f, 3, 3},
                       Case{0.45f, 3, 4},                       // up: a third of a notch past its edge
                       Case{0.22f, 3, 3}, Case{0.2f, 3, 2}}) {  // down likewise
    EXPECT_EQ(SoundManager::NotchFor(c.power, c.current), c.notch) << c.power << " from notch " << c.current;
  }
  // Each notch a step above the last, idle and notch 1 alike.
  EXPECT_EQ(SoundManager::NotchSpeed(0), SoundManager::NotchSpeed(1));
  // A step of at least 8 percent between neighbours, so that each change of notch moves the pitch
  // clearly.
  for (int n = 2; n <= 8; ++n) EXPECT_GT(SoundManager::NotchSpeed(n), SoundManager::NotchSpeed(n - 1) * 1.08f) << n;
  EXPECT_EQ(SoundManager::NotchSpeed(8), 1.0f);
}

TEST_F(SoundTest, ADieselsNoteStepsToItsNotchAndItsTurboFollowsTheLoad) {
  SoundManager& sound = LoadWithSound();
  sound.Notches = true;
  GameObject* turboObject = world.CreateGameObject("Turbo", Train().transform());
  auto* turbo = turboObject->AddComponent<AudioSource>();
  turbo->playOnAwake = false;
  sound.TurboSource = turbo;
  sound.TurboWhine = Clip("TurboWhine");
  float asked = 0.0f;
  // The variable is captured by reference, so the test can change the demand while the train runs.
  SoundManager::DemandedSpeed = [&asked](TrainController&) { return asked; };
  Train().CurrentSpeed = 0.0f;
  // Time for the pitch to settle, as it moves towards its notch gradually and not in one frame.
  RunFor(1.0);
  EXPECT_EQ(sound.Notch(), 0);
  EXPECT_NEAR(EngineSource().pitch, SoundManager::NotchSpeed(0), 1e-5f);
  const float idleWhine = turbo->volume;
  // The demand lies 29 above the speed set next, which asks for the top notch though the train
  // hardly moves: the notch follows the load, not the speed.
  asked = 30.0f;  // far above: full power
  Train().CurrentSpeed = 1.0f;
  RunFor(2.0);
  EXPECT_EQ(sound.Notch(), 8);
  EXPECT_NEAR(EngineSource().pitch, 1.0f, 1e-5f) << "the governor has brought it up";
  EXPECT_GT(turbo->volume, idleWhine + 0.5f);
  EXPECT_GT(turbo->pitch, 1.0f);
}

// The wheel turns 3 / 3.45 = 0.87 times a second, and four beats a turn make 3.478. A clip holds
// one turn in half a second, so its pitch is 0.87 * 0.5 = 0.435. The loudness comes from the
// demand against the speed: equal is holding, above is working, below is coasting.
TEST_F(SoundTest, SteamBeatsFollowTheWheelsAndTheRegulator) {
  SoundManager& sound = LoadWithSound();
  sound.BeatsPerRevolution = 4;
  sound.WheelCircumference = 3.45f;  // 1.83 m wheels
  float asked = 3.0f;
  SoundManager::DemandedSpeed = [&asked](TrainController&) { return asked; };
  Train().CurrentSpeed = 3.0f;
  sound.PlayEngineSound(3.0f, 40.0f);
  RunFor(1.0);
  EXPECT_NEAR(sound.BeatsPerSecond(3.0f), 3.478f, 1e-3f);
  // 0.87 turns a second, in the band of the clips made for 0.85; each clip is one turn.
  EXPECT_EQ(Playing(), "MediumSound");
  EXPECT_NEAR(EngineSource().pitch, 3.0f / 3.45f * 0.5f, 1e-4f);
  const float holding = EngineSource().volume;
  // Only the demand is changed by the test from here on, so the differences in volume come from
  // the load.
  asked = 12.0f;  // the regulator wide open
  RunFor(1.5);
  const float working = EngineSource().volume;
  asked = 0.0f;  // shut: coasting
  RunFor(3.0);
  const float coasting = EngineSource().volume;
  EXPECT_GT(working, holding);
  EXPECT_GT(holding, coasting);
  EXPECT_GT(working, 0.9f);
  EXPECT_LT(coasting, 0.3f);
}

// The axles stand 0, 1.6, 8.4 and 10 units behind the first, and a rail is 11 long. The first
// joint is met at 5.5, 7.1, 13.9 and 15.5, and the next two 11 and 22 later. The twelfth click
// falls at 37.5 and the thirteenth would come at 38.5.
TEST_F(SoundTest, EveryAxleClicksOverEveryJointAtTheRateOfTheSpeed) {
  SoundManager& sound = LoadWithSound();
  auto* gear = Train().gameObject()->AddComponent<RunningGearSound>();
  gear->Wheels = sound.TrainTrundleSound;
  gear->RailJoint = Clip("RailJoint");
  Train().CurrentSpeed = 11.0f;  // a rail a second
  sound.PlayEngineSound(11.0f, 40.0f);
  std::vector<double> at;
  // It stands mid-rail: the first wheel meets a joint after 5.5 units; 207 frames run 37.95,
  // just short of the thirteenth click.
  for (int frame = 0; frame < 207; ++frame) {
    const int before = gear->Clicks();
    Frames(1);
    // Notes one time per frame. The shortest gap, 0.09 s, is more than five frames, so two clicks
    // can't fall into the same one at this speed.
    if (gear->Clicks() > before) at.push_back(world.clock().time);
  }
  ASSERT_EQ(at.size(), 12u) << "four axles over three joints";
  // The bogie's two axles 1.6 apart, the next bogie 8.4 behind: 0.15 s, 0.62 s, 0.15 s, 0.09 s.
  const double gaps[] = {1.6 / 11, 6.8 / 11, 1.6 / 11, 1.0 / 11};
  // The gaps repeat after four axles, starting with the one between the first and second click.
  // The tolerance is just over a frame, since a click is seen only at a frame's end.
  for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], gaps[(i - 1) % 4], 0.02) << i;
  const int atEleven = gear->Clicks();
  Train().CurrentSpeed = 22.0f;
  RunFor(3.0);
  // Three seconds at 22 are 66 units, which is six rails of four clicks each; one click more or
  // less depends on where the train started.
  EXPECT_NEAR(gear->Clicks() - atEleven, 24, 1) << "twice the speed, twice the clicks";
}

// The train stands still and is set down inside the stretch by hand, so the moment of entering is
// known to the frame and the gradual change of echo can be followed from there.
TEST_F(SoundTest, ATunnelGivesItsEchoAndMutesTheLinesBedOfSound) {
  LoadWithSound();
  GameObject* holder = world.CreateGameObject("SoundPlaces");
  auto* places = holder->AddComponent<SoundPlaces>();
  places->Train = &Train();
  auto* bed = holder->AddComponent<AudioSource>();
  bed->playOnAwake = false;
  bed->clip = Clip("Ambience");
  places->Ambience = bed;
  // Refers to the train's own follower, so position() gives the current place on each call. The
  // stretch below copies the numbers and stays where it was laid.
  const SplineFollower& walker = *Train().SplineWalkerNew;
  const std::string line = walker.spline()->gameObject()->name;
  places->Stretches.push_back({line, walker.position() + 5.0f, walker.position() + 30.0f, reverb::kTunnel});
  // The hall stands in for the open line, so that its echo can be told from the open air expected
  // once the places are gone.
  places->Elsewhere = reverb::kHall;
  Train().CurrentSpeed = 0.0f;
  Frames(2);
  EXPECT_TRUE(bed->isPlaying());
  EXPECT_EQ(AudioListener::reverb, reverb::kHall);
  EXPECT_EQ(bed->volume, places->AmbienceVolume);
  Train().SplineWalkerNew->SetPosition(walker.position() + 10.0f);
  // After one frame the echo has begun to change but is still within a tenth of the hall's decay;
  // half a second later it has fully arrived.
  Frames(1);
  EXPECT_TRUE(places->Inside());
  EXPECT_GT(AudioListener::reverb.decayTime, reverb::kHall.decayTime * 0.9f) << "the portal's moment";
  EXPECT_LT(AudioListener::reverb.decayTime, reverb::kHall.decayTime);
  RunFor(0.5);
  EXPECT_EQ(AudioListener::reverb, reverb::kTunnel);
  EXPECT_EQ(bed->volume, places->AmbienceInside);
  // The echo belongs to the listener, which outlives the scene, so the places must put it back as
  // they are destroyed.
  world.Destroy(holder);
  Frames(1);
  EXPECT_EQ(AudioListener::reverb, reverb::kOpenAir) << "the next scene starts in the open";
}

TEST_F(SoundTest, SmokeThickensWithSpeedAndTurnsOnceForReverse) {
  // The rate is 10 at rest and grows by 90 times the share of the top speed, in either direction,
  // up to 100: -20 of 40 gives 10 + 45 = 55, and 60 of 40 is held at 100.
  EXPECT_FLOAT_EQ(SteamController::EmissionFor(0, 40), 10.0f);
  EXPECT_FLOAT_EQ(SteamController::EmissionFor(-20, 40), 55.0f);
  EXPECT_FLOAT_EQ(SteamController::EmissionFor(60, 40), 100.0f);

  Load();
  GameObject* chimney = Make("Chimney", Train().transform());
  // The controller is given only the train, so these tags are how it has to find the chimney and
  // its smoke.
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
  // The direction is still backward; a controller that turned the smoke on each frame would move
  // it further here.
  Frames(3);
  EXPECT_NEAR(Quaternion::Angle(turned, smoke->transform()->localRotation()), 0.0f, 1e-3f) << "turned once";
  Train().SplineWalkerNew->SetDirection(SplineDirection::Forward);
  Frames(1);
  EXPECT_FALSE(steam->SteamRotated);
}

TEST_F(SoundTest, TheDriverWearsTheChosenOutfitAndLeavesTheWindowToThePlayer) {
  // Set before the driver exists, so the choice is there when the driver first updates.
  Prefs::SetInt("SelectedDriverIndex", 2);
  Load();
  GameObject* holder = Make("Driver", Train().transform());
  auto* driver = holder->AddComponent<DriverController>();
  driver->MyTrainController = scene.train;
  for (int i = 0; i < 4; ++i)
    driver->DriverModels.emplace_back(Make("Outfit" + std::to_string(i), holder->transform()));
  Frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(driver->DriverModels[static_cast<size_t>(i)]->activeSelf(), i == 2) << i;
  // In the cab the figures must all go, the chosen one included, as the player takes that place.
  Train().InsideCab = true;
  Frames(1);
  for (const auto& figure : driver->DriverModels) EXPECT_FALSE(figure->activeSelf());
}

class FireboxTest : public testing::TrainTest {
 protected:
  // Both hooks capture this fixture, so they must be cleared before it goes.
  ~FireboxTest() override {
    Firebox::EarnAchievement = nullptr;
    Firebox::CountOpening = nullptr;
  }
  // A loaded scene with a firebox of that kind: its left door and its coal (hidden) made, what
  // it earns and counts recorded.
  template <class Furnace>
  Furnace* MakeFirebox() {
    Firebox::EarnAchievement = [this](AchievementId id) { earned.emplace_back(AchievementTitle(id)); };
    // Returns the new total, from which a firebox can tell that it has passed nine openings.
    Firebox::CountOpening = [this] { return ++openings; };
    Load();
    GameObject* box = Make("Firebox");
    auto* furnace = box->AddComponent<Furnace>();
    furnace->doorL = Make("DoorL", box->transform());
    coal = Make("Coal", box->transform());
    // Hidden at the start, so that finding it active later proves the firebox showed it.
    coal->SetActive(false);
    furnace->psCoals.emplace_back(coal);
    return furnace;
  }
  std::vector<std::string> earned;
  int openings = 0;
  GameObject* coal = nullptr;
};

// The doors turn 80 degrees at 120 a second and the lever 40 in the same two thirds of a second,
// hence 60 a second for the lever. One second of running is therefore enough for a full swing
// either way.
TEST_F(FireboxTest, DoorsSwingOpenShowTheFireAndCountOnlyFromTheCab) {
  auto* furnace = MakeFirebox<OpenSteamEngineFurnace>();
  furnace->doorR = Make("DoorR", furnace->transform());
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
  // The clicks open and close in turn, starting from closed, which makes ten openings. No frame
  // runs between them, so the state must change with the click and not at the end of the swing.
  for (int i = 0; i < 20; ++i) furnace->OnPointerDown();
  EXPECT_EQ(openings, 10) << "only openings count";
  EXPECT_EQ(std::count(earned.begin(), earned.end(), "蒸汽     "), 1) << "past nine openings from the cab";
}

// This door turns 90 degrees at 60 a second and needs 1.5 s: after 1.0 s it is still on its way,
// after 1.6 s it is open. Unlike the two-door firebox, it earns nothing for a click from outside
// the cab.
TEST_F(FireboxTest, TheOneDoorFireboxSwingsItsDoorAndEarnsOnlyFromTheCab) {
  auto* furnace = MakeFirebox<LNERA4OpenFurnace>();
  Frames(1);

  furnace->OnPointerDown();
  EXPECT_TRUE(furnace->doorsOpen) << "the door opens from outside the cab too";
  EXPECT_TRUE(earned.empty()) << "but earns nothing there";
  RunFor(1.0);
  EXPECT_LT(furnace->rot, 90.0f) << "60 degrees a second";
  RunFor(0.6);
  EXPECT_GE(furnace->rot, 90.0f);
  EXPECT_TRUE(coal->activeSelf());
  EXPECT_GT(Quaternion::Angle(Quaternion::identity(), furnace->doorL->transform()->localRotation()), 85.0f);
  furnace->OnPointerDown();
  RunFor(1.7);
  EXPECT_LE(furnace->rot, 0.0f);
  // One more frame, so that the coal is checked after an update that has seen the door closed.
  Frames(1);
  EXPECT_FALSE(coal->activeSelf());

  Train().InsideCab = true;
  for (int i = 0; i < 20; ++i) furnace->OnPointerDown();
  // Closing clicks earn as well as opening ones, 20 in all, while the count of openings still
  // rises only on every second click.
  EXPECT_EQ(std::count(earned.begin(), earned.end(), "火种  "), 20) << "every click from the cab";
  EXPECT_EQ(openings, 10);
  EXPECT_EQ(std::count(earned.begin(), earned.end(), "蒸汽     "), 1);
}

}  // namespace
}  // namespace fp
