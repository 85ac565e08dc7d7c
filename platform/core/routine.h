// Timed routines: C++20 coroutines started on a component and resumed by the world after
// every Update, in game time.
//
//   Routine Blink() {
//     while (on) { lamp->SetActive(!lamp->activeSelf()); co_await WaitForSeconds(0.5f); }
//   }
//   ...  StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. It ends when it returns, when it is stopped, or
// when its component's object is deactivated or destroyed; a routine never resumes for a dead
// component. A routine may `co_await` another Routine: the inner one runs to its end first.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace fp {

class World;

// Routine: the return type of a timed routine. Move-only; owns its coroutine frame until
// it is handed to StartCoroutine or awaited by another routine.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What the routine is waiting for.
  enum class Wait : uint8_t { None, Seconds, Frame, Until };

  struct promise_type {
    Wait wait = Wait::None;
    double wakeTime = 0.0;        // game time to resume at (Wait::Seconds)
    uint64_t wakeFrame = 0;       // frame number to resume in (Wait::Frame)
    std::function<bool()> until;  // condition to resume on (Wait::Until)
    Handle child;                 // innermost routine runs first
    Handle parent;                // the routine awaiting this one
    bool failed = false;          // an exception escaped; the whole chain ends

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // True when this routine has no coroutine (moved from, or already started).
  bool empty() const { return !h_; }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    h_.promise().parent = parent;
    parent.promise().child = h_;
    return h_;
  }
  void await_resume() const noexcept {}

  // Gives up ownership of the frame (the world's scheduler takes it).
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

namespace detail {
// The world that resumes routines awaiting right now (set while the world runs them).
double RoutineNow();
uint64_t RoutineFrame();
}  // namespace detail

// co_await WaitForSeconds(s): resume on the first frame at least s seconds of game time later.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::Wait::Seconds;
    p.wakeTime = detail::RoutineNow() + (seconds > 0.0f ? seconds : 0.0f);
    // A zero wait still yields to the next frame.
    p.wakeFrame = detail::RoutineFrame() + 1;
  }
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame, after its Update.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::Wait::Frame;
    p.wakeFrame = detail::RoutineFrame() + 1;
  }
  void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): resume on the first frame (from the next one on) where pred holds.
struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = Routine::Wait::Until;
    p.wakeFrame = detail::RoutineFrame() + 1;
    p.until = std::move(pred);
  }
  void await_resume() const noexcept {}
};

// The id of a started routine, for StopCoroutine; 0 means none was started.
using RoutineId = uint64_t;

}  // namespace fp
