// InputRecorder: writes what a player does as an input script, so that `--script FILE` plays
// the same run again.
//
// Every event the input state applies is written down with the game time of the frame that
// applied it, in the script format (keydown/keyup, pointer, scroll, touch, controller), and
// every frame's length as a `frame` line: a replay that steps exactly those frames from the same
// start (scene, stored preferences, clock and seed) arrives at the same state, because the
// simulation depends on nothing else. Pointer moves within a frame are folded into the last one.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/input/input_script.h"
#include "platform/input/input_state.h"

namespace fp {

class InputRecorder {
 public:
  // Opens the file for writing (replacing it); `header` lines go first as comments.
  InputRecorder(const std::filesystem::path& file, const std::vector<std::string>& header);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // False with a reason when the file could not be opened or written.
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }

  // Starts listening to the state's applied events; `clock` is read for each event's time.
  void Attach(InputState& state, const double& clock);
  // Writes a `click` or `set` a script played: they reach the interface, not the input state.
  void WriteUiAction(const ScriptEvent& e);
  // Writes the frame that just ran: it ended at game time `time` and lasted `seconds` (as given
  // to the world's step).
  void EndFrame(double time, float seconds);
  // Flushes and closes the file; false with problem() when something could not be written.
  bool Close();

 private:
  void Write(const InputState::Event& e);
  void Line(const std::string& text);
  void FlushMove();

  std::FILE* file_ = nullptr;
  std::string problem_;
  const double* clock_ = nullptr;
  double eventTime_ = 0.0;
  bool moveWaiting_ = false;
  Vector2 pointer_{};
};

}  // namespace fp
