// Timed routines: waits in game time, independence, nesting and ending with their owner.
#include <gtest/gtest.h>

#include "tests/support/headless_world.h"

namespace fp {
namespace {

using testing::WorldTest;

// The routines hold raw pointers to a test's locals across frames, so those locals must outlive
// the last frame that can resume the routine.
class Counter : public Behaviour {
 public:
  FP_COMPONENT(Counter)
  float x = 0.0f;
  int steps = 0;
  // Stays -1 until CountDown finishes; 0 can't serve as the mark, because a count from 0 really
  // does end at time 0.
  double endedAt = -1.0;

  // The check comes before the wait, so from 0 it ends inside StartCoroutine with no step. From
  // 0.3 it waits once, drops to -0.2 and ends: x may pass zero by less than one step of 0.5.
  Routine CountDown() {
    while (x > 0.0f) {
      co_await WaitForSeconds(0.2f);
      x -= 0.5f;
      ++steps;
    }
    endedAt = world().clock().time;
  }
  // Counts first and waits second: n = 3 counts at the start and in the next two frames, then
  // finishes when the third frame resumes it.
  Routine Ticks(int* out, int n) {
    for (int i = 0; i < n; ++i) {
      ++*out;
      co_await NextFrame();
    }
  }
  Routine Outer(std::vector<int>* log) {
    log->push_back(1);
    co_await Inner(log);
    log->push_back(3);
  }
  Routine Inner(std::vector<int>* log) {
    co_await WaitForSeconds(0.1f);
    log->push_back(2);
  }
};

class RoutineTest : public WorldTest {
 protected:
  Counter* counter = Make("c")->AddComponent<Counter>();
};

struct CountDownCase {
  float start;
  float end;
  int steps;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// CountDownCase.
void PrintTo(const CountDownCase& c, std::ostream* os) { *os << "from " << c.start; }

// RoutineTest already brings the GoogleTest base class, so just the parameter interface is added;
// TestWithParam would bring that base a second time.
class CountDownTest : public RoutineTest, public ::testing::WithParamInterface<CountDownCase> {};

TEST_P(CountDownTest, EndsAfterWholeStepsOfGameTime) {
  const CountDownCase c = GetParam();
  counter->x = c.start;
  counter->StartCoroutine(counter->CountDown());
  // Leaves room after the longest case, 20 waits of 0.2 s = 4 s.
  RunFor(6.0);
  EXPECT_FLOAT_EQ(counter->x, c.end);
  EXPECT_EQ(counter->steps, c.steps);
  // Each wait ends on the first frame at or after its 0.2 s: 20 steps take 4 s.
  EXPECT_NEAR(counter->endedAt, 0.2 * c.steps, 1.0 / 60.0 + 1e-6);
  EXPECT_EQ(counter->runningRoutines(), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, CountDownTest,
                         ::testing::Values(CountDownCase{10.0f, 0.0f, 20}, CountDownCase{0.3f, -0.2f, 1},
                                           CountDownCase{0.0f, 0.0f, 0}));

TEST_F(RoutineTest, TwelveFramesOfASixtiethMakeAFifthOfASecond) {
  counter->x = 10.0f;
  counter->StartCoroutine(counter->CountDown());
  // 11/60 s is about 0.183, short of 0.2. The twelfth frame lands right on 0.2, so a wait that
  // lost to rounding would slip to the thirteenth.
  Frames(11);
  EXPECT_EQ(counter->steps, 0);
  Frames(1);
  EXPECT_EQ(counter->steps, 1);
}

TEST_F(RoutineTest, TimeScaleStretchesWaits) {
  counter->x = 0.5f;
  world.clock().timeScale = 0.5f;
  counter->StartCoroutine(counter->CountDown());
  Frames(12);  // 0.2 s of wall time is 0.1 s of game time
  EXPECT_EQ(counter->steps, 0);
  // 24 frames are 0.4 s of wall time, at half speed the full 0.2 s.
  Frames(12);
  EXPECT_EQ(counter->steps, 1);
}

TEST_F(RoutineTest, RoutinesOfOneComponentRunIndependently) {
  int a = 0, b = 0;
  counter->StartCoroutine(counter->Ticks(&a, 3));
  const RoutineId idB = counter->StartCoroutine(counter->Ticks(&b, 100));
  EXPECT_EQ(a, 1) << "a routine runs at once up to its first wait";
  // b has one count from the start plus five; a's loop ran out at three.
  Frames(5);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 6);
  counter->StopCoroutine(idB);
  Frames(3);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(counter->runningRoutines(), 0);
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndFirst) {
  std::vector<int> log;
  counter->StartCoroutine(counter->Outer(&log));
  EXPECT_EQ(log, (std::vector<int>{1}));
  RunFor(0.2);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndReactivationDoesNotRevive) {
  int n = 0;
  counter->StartCoroutine(counter->Ticks(&n, 100));
  Frames(2);
  // n is 3 here, one from the start and two from frames; a revived routine would push it on during
  // the five frames below.
  counter->gameObject()->SetActive(false);
  counter->gameObject()->SetActive(true);
  Frames(5);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
  int n = 0;
  counter->StartCoroutine(counter->Ticks(&n, 100));
  counter->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(n, 3);
}

TEST_F(RoutineTest, NoRoutineRunsForADestroyedComponent) {
  int n = 0;
  counter->StartCoroutine(counter->Ticks(&n, 100));
  world.Destroy(counter->gameObject());
  Frames(3);
  EXPECT_EQ(n, 2) << "it still runs in the frame of the Destroy call, then never";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
  counter->gameObject()->SetActive(false);
  int n = 0;
  // Id 0 means that no routine was started. The body doesn't even run up to its first wait, so n
  // stays 0.
  EXPECT_EQ(counter->StartCoroutine(counter->Ticks(&n, 3)), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Log::Count("could not start a routine"), 1u);
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  struct Self : Behaviour {
    RoutineId id = 0;
    int n = 0;
    Routine Run() {
      for (;;) {
        // id is filled in after StartCoroutine returns, when n is already 1, so the stop has to
        // come in a later frame. The body still goes on to its co_await and is not resumed from
        // there.
        if (++n == 3) StopCoroutine(id);
        co_await NextFrame();
      }
    }
  };
  auto* s = Make("s")->AddComponent<Self>();
  s->id = s->StartCoroutine(s->Run());
  Frames(5);
  EXPECT_EQ(s->n, 3);
  EXPECT_EQ(s->runningRoutines(), 0);
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
  struct Thrower : Behaviour {
    // The wait makes the throw happen inside a frame, not inside the StartCoroutine call.
    Routine Run() {
      co_await NextFrame();
      throw std::runtime_error("boom");
    }
  };
  auto* t = Make("t")->AddComponent<Thrower>();
  t->StartCoroutine(t->Run());
  Frames(2);
  EXPECT_EQ(t->runningRoutines(), 0);
  EXPECT_EQ(Log::Count("boom"), 1u);
}

}  // namespace
}  // namespace fp
