/*
 * Decides what runs after a routine ends: the parent awaiting it, or nothing, which returns
 * control to whoever resumed it.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace fp {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    auto& pp = p.parent.promise();
    pp.child = {};
    if (p.failed) {
      // A failure ends the whole chain; the scheduler sees the top marked failed.
      for (Handle up = p.parent; up; up = up.promise().parent) up.promise().failed = true;
      return std::noop_coroutine();
    }
    // The parent continues at once through symmetric transfer, not in a later frame.
    return p.parent;
  }
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  // Set before final suspend, where FinalAwaiter reads it to choose between resuming and failing
  // the parents.
  failed = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("a timed routine failed: ") + e.what());
  } catch (...) {
    Log::Error("a timed routine failed with an unknown exception");
  }
}

}  // namespace fp
