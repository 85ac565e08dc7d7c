// Component hooks, activation, frame order and destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_world.h"

namespace fp {
namespace {

using testing::WorldTest;

// Steps a headless world frame by frame and checks which component hooks run, in what order and
// when objects really disappear. Recorder components append to this one shared list; tests clear
// it just before the part they care about and compare the whole list, so an extra or misplaced
// hook fails as surely as a missing one. Awake and OnEnable arrive during the call that adds or
// activates, unless a batch or an inactive parent holds them back, while Start and the per-frame
// hooks need a frame. Queued destruction shows only once a frame has ended.
std::vector<std::string> gCalls;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public Behaviour {
 public:
  FP_COMPONENT(Recorder)
  explicit Recorder(std::string tagName = "r") : id(std::move(tagName)) {}
  std::string id;
  void Awake() override { gCalls.push_back(id + ".Awake"); }
  void OnEnable() override { gCalls.push_back(id + ".OnEnable"); }
  void Start() override { gCalls.push_back(id + ".Start"); }
  void FixedUpdate() override { gCalls.push_back(id + ".FixedUpdate"); }
  void Update() override { gCalls.push_back(id + ".Update"); }
  void LateUpdate() override { gCalls.push_back(id + ".LateUpdate"); }
  void OnGUI() override { gCalls.push_back(id + ".OnGUI"); }
  void OnDisable() override { gCalls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(id + ".OnDestroy"); }
};

// Runs first in every phase.
class Early : public Recorder {
 public:
  // Lower runs earlier. Recorder sets no order of its own, so a negative value puts this one ahead
  // of it.
  static constexpr int kExecutionOrder = -100;
  Early() : Recorder("early") {}
};

// A plain component with no per-frame hooks.
class Inert : public Component {};

class LifecycleTest : public WorldTest {
 protected:
  // The list is global and outlives a test. A new fixture is built for each test, so each starts
  // with it empty.
  LifecycleTest() { gCalls.clear(); }
};

TEST_F(LifecycleTest, HooksOfOneFrameRunInEngineOrder) {
  Make("a")->AddComponent<Recorder>("a");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // Awake and OnEnable came from AddComponent, before any frame. Clearing leaves only what the
  // frame itself adds.
  gCalls.clear();
  world.Step(0.02f);  // exactly one fixed step
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"}));
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
  Make("a")->AddComponent<Recorder>("a");
  Make("b")->AddComponent<Recorder>("b");
  // Created last on purpose: only its execution order can bring it to the front.
  Make("e")->AddComponent<Early>();
  // Uses up the one-time Start calls, so the next frame holds only recurring hooks.
  Frames(1);
  gCalls.clear();
  // The earlier 1/60 s plus 0.001 s is about 0.0177 s of game time, still short of the 0.02 s
  // fixed step.
  Frames(1, 0.001f);  // no fixed step this frame
  // Each phase finishes for all components before the next begins. Where the order is equal, a
  // comes before b because it was created first.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"early.Update", "a.Update", "b.Update", "early.LateUpdate",
                                              "a.LateUpdate", "b.LateUpdate", "early.OnGUI", "a.OnGUI", "b.OnGUI"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  GameObject* parent = Make("parent");
  parent->SetActive(false);
  GameObject* child = Make("child", parent->transform());
  // The parent is already inactive, so not even Awake runs here. It stays owed until the first
  // activation.
  child->AddComponent<Recorder>("c");
  EXPECT_TRUE(gCalls.empty());
  // The object's own flag is untouched by its parent; only the combined state is false.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  Frames(3);
  EXPECT_TRUE(gCalls.empty()) << "an inactive object gets no hooks";
  // Awake and OnEnable come from within this call, without waiting for a frame.
  parent->SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  gCalls.clear();
  // No frame ran while the object was active, so Start never came. OnDisable is sent all the same,
  // as it pairs with OnEnable.
  parent->SetActive(false);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButGetsNoFrames) {
  GameObject* go = Make("a");
  // Holds Awake and OnEnable back until EndBatch. Without it AddComponent would enable the
  // component before SetEnabled(false) could act.
  world.BeginBatch();
  auto* r = go->AddComponent<Recorder>("a");
  r->SetEnabled(false);
  world.EndBatch();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake"}));
  Frames(2);
  EXPECT_EQ(gCalls.size(), 1u);
  // Start has been owed since creation and runs in the first enabled frame, ahead of Update.
  r->SetEnabled(true);
  Frames(1, 0.001f);
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnGUI"}));
}

TEST_F(LifecycleTest, StartRunsOnceAcrossReenabling) {
  auto* r = Make("a")->AddComponent<Recorder>("a");
  Frames(1);
  r->SetEnabled(false);
  r->SetEnabled(true);
  Frames(1);
  // The first frame already ran Start, so enabling again must not repeat it. OnEnable counts
  // twice: once from AddComponent, once from the second SetEnabled.
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.Start"), 1);
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "a.OnEnable"), 2);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameWithChildren) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent->transform());
  child->AddComponent<Recorder>("c");
  // Handles, because the raw pointers must not be touched once the objects are destroyed; a handle
  // then simply reads as false.
  Handle<GameObject> hp(parent), hc(child);
  Frames(1);
  gCalls.clear();

  // Destroy from inside a hook: the object still runs this frame's later phases.
  class Killer : public Behaviour {
   public:
    GameObject* victim = nullptr;
    void Update() override { Destroy(victim); }
  };
  // Created after the child's Recorder, so c.Update has already run when Killer asks for the
  // destruction.
  Make("killer")->AddComponent<Killer>()->victim = parent;
  Frames(1, 0.001f);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc) << "children go with their parent";
  // Start is absent because the frame before the clear ran it. OnDisable precedes OnDestroy, and
  // both wait until the last phase is over.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnGUI", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("child"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  GameObject* go = Make("temp");
  Handle<GameObject> h(go);
  world.Destroy(go, 0.5f);
  // 0.45 s falls short of the 0.5 s delay; the further 0.1 s below reaches 0.55 s and passes it.
  RunFor(0.45);
  EXPECT_TRUE(h);
  RunFor(0.1);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = Make("a");
  auto* r = go->AddComponent<Recorder>("a");
  // A neighbour on the same object, there to show that destroying one component leaves the others
  // in place.
  go->AddComponent<Inert>();
  Handle<Recorder> hr(r);
  world.Destroy(r);
  EXPECT_TRUE(hr) << "still there until the end of the frame";
  Frames(1);
  EXPECT_FALSE(hr);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go->GetComponent<Inert>(), nullptr);
}

TEST_F(LifecycleTest, BatchDefersAwakeUntilTheTreeIsWired) {
  // A component that looks up a sibling object in Awake finds it when both come in one batch.
  class Seeker : public Behaviour {
   public:
    bool found = false;
    void Awake() override { found = GameObject::Find("target") != nullptr; }
  };
  // Without the batch, Seeker's Awake would run inside AddComponent, before "target" exists, and
  // found would stay false.
  world.BeginBatch();
  auto* s = Make("seeker")->AddComponent<Seeker>();
  Make("target");
  world.EndBatch();
  EXPECT_TRUE(s->found);
}

TEST_F(LifecycleTest, InstantiatePlacesBeforeAwake) {
  class Where : public Behaviour {
   public:
    Vector3 atAwake{};
    void Awake() override { atAwake = transform()->position(); }
  };
  GameObject* holder = Make("holder");
  // Far from the origin, so that a position wrongly taken as relative to the parent would come out
  // as (101, 2, 3) instead of (1, 2, 3).
  holder->transform()->SetPosition({100, 0, 0});
  Template tmpl = [](World& w) {
    GameObject* root = w.CreateGameObject("Crate");
    w.CreateGameObject("Lid", root->transform());
    // Added while the crate is still unplaced. Awake therefore has to wait until Instantiate has
    // set the position, or atAwake would not read (1, 2, 3).
    root->AddComponent<Where>();
    return root;
  };
  GameObject* crate = world.Instantiate(tmpl, {1, 2, 3}, Quaternion::Euler(0, 90, 0), holder->transform());
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(testing::Near(crate->GetComponent<Where>()->atAwake, {1, 2, 3}));
  EXPECT_EQ(crate->transform()->parent(), holder->transform());
  EXPECT_NE(crate->transform()->Find("Lid"), nullptr);
}

TEST_F(LifecycleTest, LookupsInChildrenAndParents) {
  GameObject* root = Make("root");
  GameObject* mid = Make("mid", root->transform());
  GameObject* leaf = Make("leaf", mid->transform());
  auto* deep = leaf->AddComponent<Recorder>("leaf");
  // The search goes down through every level: leaf is a grandchild of root.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), deep);
  // The upward search begins with the component's own object, so it finds itself.
  EXPECT_EQ(deep->GetComponentInParent<Recorder>(), deep);
  // Hides leaf from the default searches although leaf's own flag stays true. Passing true takes
  // inactive objects in as well.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), deep);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(true), deep);
}

TEST_F(LifecycleTest, FindByNameAndPathSeesActiveObjectsOnly) {
  GameObject* train = Make("Train");
  GameObject* cab = Make("Cab", train->transform());
  EXPECT_EQ(GameObject::Find("Cab"), cab);
  EXPECT_EQ(GameObject::Find("Train/Cab"), cab);
  // Every part of a path must match; finding Train alone is not enough.
  EXPECT_EQ(GameObject::Find("Train/Nothing"), nullptr);
  cab->SetActive(false);
  EXPECT_EQ(GameObject::Find("Cab"), nullptr);
}

TEST_F(LifecycleTest, TagIndexFollowsRetaggingActivationAndDestruction) {
  std::vector<GameObject*> tagged;
  for (int i = 0; i < 100; ++i) {
    GameObject* go = Make("o" + std::to_string(i));
    // Tags objects 0, 10, ... 90, ten in all.
    if (i % 10 == 0) {
      go->SetTag("Door");
      tagged.push_back(go);
    }
  }
  // Compares order as well as content: the result follows the order in which the objects were made
  // and tagged.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Door"), tagged);
  tagged[1]->SetActive(false);
  tagged[2]->SetTag("Cars");
  world.Destroy(tagged[3]);
  Frames(1);
  // Ten, less one inactive, one retagged and one destroyed. The frame before this is needed for
  // the destruction to take effect.
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Door").size(), 7u);
  EXPECT_EQ(GameObject::FindWithTag("Cars"), tagged[2]);
  EXPECT_EQ(GameObject::FindWithTag("Door"), tagged[0]);
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Nothing").empty());
}

TEST_F(LifecycleTest, ComponentsAddedDuringAPhaseStartNextPhase) {
  class Spawner : public Behaviour {
   public:
    int spawned = 0;
    void Update() override {
      // Only the first Update adds a Recorder; without the counter every later frame would add
      // another and spoil the second list.
      if (spawned++ == 0) gameObject()->AddComponent<Recorder>("late");
    }
  };
  Make("s")->AddComponent<Spawner>();
  Frames(1, 0.001f);
  // Awake/OnEnable at once; its first Update waits for the next frame, after Start.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
  gCalls.clear();
  Frames(1, 0.001f);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate", "late.OnGUI"}));
}

// What is found below an object is kept while the hierarchy revision stands: every change that
// alters such a walk raises it, and what leaves every walk as it was does not.
TEST_F(LifecycleTest, TheHierarchyRevisionRisesOnEveryChangeAWalkBelowCouldSee) {
  // One change to a fresh root and child. The flag seen says whether the revision must differ
  // afterwards.
  struct Case {
    const char* change;
    bool seen;
    std::function<void(World&, GameObject& root, GameObject& child)> apply;
  };
  const std::vector<Case> cases{
      {"a child is made", true,
       [](World& w, GameObject& root, GameObject&) { w.CreateGameObject("new", root.transform()); }},
      {"a child leaves its parent", true,
       [](World&, GameObject&, GameObject& child) { child.transform()->SetParent(nullptr); }},
      {"a child turns inactive", true, [](World&, GameObject&, GameObject& child) { child.SetActive(false); }},
      {"the root turns inactive", true, [](World&, GameObject& root, GameObject&) { root.SetActive(false); }},
      {"a component is added", true, [](World&, GameObject&, GameObject& child) { child.AddComponent<Inert>(); }},
      {"a component is destroyed", true,
       [](World& w, GameObject&, GameObject& child) {
         w.Destroy(child.GetComponent<Inert>());
         // Destroy only takes effect at the end of a frame, so the step belongs to the change. The
         // "frames run" case shows that a step alone does not move the revision.
         w.Step(1.0f / 60.0f);
       }},
      {"a child is destroyed", true,
       [](World& w, GameObject&, GameObject& child) {
         w.Destroy(&child);
         w.Step(1.0f / 60.0f);
       }},
      {"a child moves", false,
       [](World&, GameObject&, GameObject& child) {
         // A walk finds which objects and components are below, not where they stand, so a move
         // leaves its result valid.
         child.transform()->SetPosition({1, 2, 3});
       }},
      {"an active child is set active", false, [](World&, GameObject&, GameObject& child) { child.SetActive(true); }},
      {"frames run", false, [](World& w, GameObject&, GameObject&) { w.Step(1.0f / 60.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    GameObject* root = Make("root");
    GameObject* child = Make("child", root->transform());
    child->AddComponent<Inert>();
    // Lets the new objects get through their first frame before the revision is read.
    Frames(1);
    const uint64_t before = world.hierarchyRevision();
    c.apply(world, *root, *child);
    // Checks only that the number changed, not by how much; one change may raise it more than
    // once.
    EXPECT_EQ(world.hierarchyRevision() != before, c.seen);
    // Removes the root at once instead of at the end of a frame, before the next case makes
    // another object of the same name.
    world.DestroyImmediate(root);
  }
}

}  // namespace
}  // namespace fp
