// The clock, fixed steps, scenes and class-wide events.
#include <gtest/gtest.h>

#include "tests/support/headless_world.h"

namespace fp {
namespace {

using testing::WorldTest;

// Checks the clock, scene loading, events and handles by stepping a headless world by known
// amounts. FixedCounter counts fixed steps and frames separately, which shows how game time, time
// scale and the frame cap divide one into the other. Scene switches and destruction are requested
// first and seen only after later frames, so those tests read the state on both sides of Frames.
class FixedCounter : public Behaviour {
 public:
  int fixed = 0;
  int frames = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    // Inside FixedUpdate, deltaTime reads the fixed step of 0.02 s, not the length of the frame.
    fixedDelta = Time::deltaTime();
  }
  void Update() override { ++frames; }
};

class ClockTest : public WorldTest {};

TEST_F(ClockTest, FixedStepsFollowGameTime) {
  auto* c = Make("c")->AddComponent<FixedCounter>();
  RunFor(1.0);  // 60 frames of 1/60 s
  EXPECT_EQ(c->frames, 60);
  // 1 s of game time / 0.02 s = 50 steps, spread unevenly over the 60 frames.
  EXPECT_EQ(c->fixed, 50);
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
}

TEST_F(ClockTest, TimeScaleSlowsFixedStepsAndZeroStopsThem) {
  auto* c = Make("c")->AddComponent<FixedCounter>();
  world.clock().timeScale = 0.5f;
  Frames(60);
  // 60 frames at half speed make 0.5 s of game time, and 0.5 / 0.02 = 25.
  EXPECT_EQ(c->fixed, 25);
  EXPECT_NEAR(world.clock().time, 0.5, 1e-6);
  world.clock().timeScale = 0.0f;
  Frames(60);
  EXPECT_EQ(c->fixed, 25);
  EXPECT_EQ(c->frames, 120) << "frames still run while paused";
}

TEST_F(ClockTest, AStallRunsACappedNumberOfSteps) {
  auto* c = Make("c")->AddComponent<FixedCounter>();
  world.Step(5.0f);  // a five-second hitch
  EXPECT_LE(c->fixed, world.maxFixedStepsPerFrame);
  // Game time moves by the cap, not by the five seconds that passed.
  EXPECT_NEAR(world.clock().time, world.clock().maximumDeltaTime, 1e-6);
  Frames(1);
  // A normal 1/60 s frame is shorter than a fixed step, so it can add at most one. Any more would
  // be left over from the stall.
  EXPECT_LE(c->fixed, world.maxFixedStepsPerFrame + 1) << "no backlog carried over";
}

TEST_F(ClockTest, FrameCountAndTimeSinceSceneLoad) {
  world.scenes().Register("A", [](World&) {});
  world.scenes().Register("B", [](World&) {});
  world.scenes().LoadSceneNow("A");
  Frames(30);
  EXPECT_EQ(Time::frameCount(), 30u);
  world.scenes().LoadScene("B");
  // LoadScene waits for the end of a frame, so this one still belongs to A. The 30 that follow
  // give B its 0.5 s.
  Frames(1);
  Frames(30);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 1e-4f);
  // 30 + 1 + 30 = 61 frames: loading a scene restarts the time since load but not the game clock.
  EXPECT_NEAR(Time::time(), 61.0f / 60.0f, 1e-4f);
}

class SceneTest : public WorldTest {
 protected:
  SceneTest() {
    world.scenes().Register("Menu3d", [](World& w) { w.CreateGameObject("MenuThing"); });
    world.scenes().Register("EnglishCountry", [](World& w) { w.CreateGameObject("Track"); });
    // The first load has no scene to leave, so from is empty and the entry reads ">Menu3d".
    world.scenes().activeSceneChanged.Add(
        [this](const std::string& from, const std::string& to) { changes.push_back(from + ">" + to); });
  }
  std::vector<std::string> changes;
};

TEST_F(SceneTest, ScenesKeepTheirListPosition) {
  // Positions count from 0 in the order of registration; an unknown name gives -1.
  EXPECT_EQ(world.scenes().BuildIndexOf("Menu3d"), 0);
  EXPECT_EQ(world.scenes().BuildIndexOf("EnglishCountry"), 1);
  EXPECT_EQ(world.scenes().BuildIndexOf("Nowhere"), -1);
  world.scenes().Register("Menu3d", [](World&) {});
  EXPECT_EQ(world.scenes().BuildIndexOf("Menu3d"), 0) << "re-registering keeps the position";
}

TEST_F(SceneTest, LoadSwitchesAtEndOfFrameAndKeepsMarkedObjects) {
  world.scenes().LoadSceneNow("Menu3d");
  GameObject* loader = Make("Loader");
  GameObject* child = Make("LoadingImage", loader->transform());
  // Keeping the child means keeping its whole tree, which is why Loader/LoadingImage can still be
  // found after the switch.
  world.DontDestroyOnLoad(child);  // marks the root
  Handle<GameObject> menuThing(GameObject::Find("MenuThing"));
  ASSERT_TRUE(menuThing);
  EXPECT_TRUE(world.scenes().LoadScene("EnglishCountry"));
  EXPECT_EQ(world.scenes().activeSceneName(), "Menu3d") << "nothing happens before the end of the frame";
  Frames(1);
  EXPECT_EQ(world.scenes().activeSceneName(), "EnglishCountry");
  EXPECT_EQ(world.scenes().activeSceneIndex(), 1);
  EXPECT_FALSE(menuThing);
  EXPECT_NE(GameObject::Find("Track"), nullptr);
  EXPECT_NE(GameObject::Find("Loader/LoadingImage"), nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{">Menu3d", "Menu3d>EnglishCountry"}));
}

TEST_F(SceneTest, UnknownSceneLogsAndStays) {
  world.scenes().LoadSceneNow("Menu3d");
  EXPECT_FALSE(world.scenes().LoadScene("Atlantis"));
  EXPECT_EQ(world.scenes().LoadSceneAsync("Atlantis"), nullptr);
  Frames(2);
  EXPECT_EQ(world.scenes().activeSceneName(), "Menu3d");
  // One line from each of the two refused calls. The frames add none, so nothing was left queued.
  EXPECT_EQ(Log::Count("unknown scene \"Atlantis\""), 2u);
}

TEST_F(SceneTest, AsyncLoadReportsProgressOverFrames) {
  world.scenes().LoadSceneNow("Menu3d");
  auto load = world.scenes().LoadSceneAsync("EnglishCountry");
  ASSERT_NE(load, nullptr);
  EXPECT_FLOAT_EQ(load->progress, 0.0f);
  Frames(1);
  EXPECT_FALSE(load->isDone);
  // Progress stands at 0.9 while the old scene is still active; the load is done only with the
  // switch, one frame later.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_EQ(world.scenes().activeSceneName(), "Menu3d");
  Frames(1);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(world.scenes().activeSceneName(), "EnglishCountry");
}

class EventTest : public WorldTest {};

TEST_F(EventTest, HandlersRunInOrderAndCanBeRemoved) {
  Event<> changed;
  std::string trace;
  const auto a = changed.Add([&] { trace += "a"; });
  changed.Add([&] { trace += "b"; });
  changed.Invoke();
  changed.Remove(a);
  changed.Invoke();
  // The first call adds "ab", the second only "b".
  EXPECT_EQ(trace, "abb");
}

TEST_F(EventTest, HandlerOfDestroyedOwnerNeverRuns) {
  Event<int> ev;
  int sum = 0;
  GameObject* owner = Make("owner");
  auto* comp = owner->AddComponent<Component>();
  // Passing comp ties the handler to that component's life; the other handler has no owner and
  // stays.
  ev.Add([&](int v) { sum += v; }, comp);
  ev.Add([&](int v) { sum += 10 * v; });
  ev.Invoke(1);
  world.Destroy(owner);
  Frames(1);
  ev.Invoke(1);
  // The first call adds 1 and 10, the second only 10, for 21.
  EXPECT_EQ(sum, 1 + 10 + 10);
  EXPECT_EQ(ev.Count(), 1u);
}

TEST_F(EventTest, AHandlerMayRemoveItselfDuringInvocation) {
  Event<> ev;
  int calls = 0;
  // Declared before Add, because the handler captures it by reference and needs the id that Add
  // returns only afterwards.
  Event<>::Id self = 0;
  self = ev.Add([&] {
    ++calls;
    ev.Remove(self);
  });
  ev.Add([&] { ++calls; });
  ev.Invoke();  // the walk keeps the list it started with
  ev.Invoke();
  // Two calls in the first round, since the removal does not disturb the walk, and one in the
  // second.
  EXPECT_EQ(calls, 3);
}

class HandleTest : public WorldTest {};

TEST_F(HandleTest, HandlesReadEmptyAfterDestructionEvenWhenTheSlotIsReused) {
  GameObject* a = Make("a");
  Handle<GameObject> ha(a);
  EXPECT_EQ(ha.get(), a);
  world.Destroy(a);
  Frames(1);
  EXPECT_FALSE(ha);
  GameObject* b = Make("b");  // likely reuses a's slot
  // Even if b now sits at a's old address, the old handle must not come back to life and point to
  // it.
  EXPECT_FALSE(ha);
  EXPECT_TRUE(Handle<GameObject>(b));
  EXPECT_FALSE(Handle<GameObject>());
}

}  // namespace
}  // namespace fp
