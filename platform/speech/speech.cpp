/*
 * Turns text into a one-channel AudioClip by loading eSpeak NG at run time and collecting the
 * samples it synthesizes. Say and available both go through Open, which tries the load once and
 * keeps the outcome in the Library that Lib returns. Say then picks the voice, points gCollect at
 * a local buffer, runs the synthesis while Collect fills that buffer, and converts the result to
 * floats. The library state and gCollect are shared, so two Say calls must not overlap.
 */
#include "platform/speech/speech.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/log.h"

namespace fp {

namespace {

// The few entry points we use, looked up in the library at run time.
struct Library {
  void* handle = nullptr;
  // decltype takes just the type from the header, so these entry points need no link-time
  // dependency on the library.
  decltype(&espeak_Initialize) Initialize = nullptr;
  decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
  decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
  decltype(&espeak_Synth) Synth = nullptr;
  decltype(&espeak_Synchronize) Synchronize = nullptr;
  int sampleRate = 0;
  bool tried = false;
  std::string problem;
  std::string voice;  // the voice set last
};

Library& Lib() {
  static Library lib;
  return lib;
}

std::vector<short>* gCollect = nullptr;

int Collect(short* wav, int samples, espeak_EVENT*) {
  // eSpeak signals the end of synthesis with a null wav, which adds nothing here.
  if (gCollect && wav && samples > 0) gCollect->insert(gCollect->end(), wav, wav + samples);
  return 0;  // go on
}

template <class F>
bool Find(void* handle, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  return out != nullptr;
}

bool Open() {
  Library& lib = Lib();
  if (lib.tried) return lib.handle != nullptr;
  // Set before the attempt, so a failure is remembered too and later calls neither load nor log
  // again.
  lib.tried = true;
  lib.handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle) {
    lib.problem = std::string("speech is off: eSpeak NG is not installed (") + dlerror() + ")";
  } else if (!Find(lib.handle, "espeak_Initialize", lib.Initialize) ||
             !Find(lib.handle, "espeak_SetSynthCallback", lib.SetSynthCallback) ||
             !Find(lib.handle, "espeak_SetVoiceByName", lib.SetVoiceByName) ||
             !Find(lib.handle, "espeak_Synth", lib.Synth) || !Find(lib.handle, "espeak_Synchronize", lib.Synchronize)) {
    lib.problem = "speech is off: this eSpeak NG lacks a function the game needs";
  } else {
    // Synchronous: espeak_Synth returns once every sample has gone through the callback.
    lib.sampleRate = lib.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (lib.sampleRate <= 0) lib.problem = "speech is off: eSpeak NG found no voice data";
  }
  if (!lib.problem.empty()) {
    Log::Warning(lib.problem);
    if (lib.handle) dlclose(lib.handle);
    // The null handle is what later Open calls report as failure; function pointers already found
    // stay set but must not be called.
    lib.handle = nullptr;
    return false;
  }
  lib.SetSynthCallback(Collect);
  return true;
}

}  // namespace

std::string Speech::VoiceFor(std::string_view language) {
  // eSpeak names Mandarin after its own code; the others share ours.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kVoices = {{
      {"en", "en"},
      {"de", "de"},
      {"es", "es"},
      {"fr", "fr"},
      {"it", "it"},
      {"pl", "pl"},
      {"pt", "pt"},
      {"ru", "ru"},
      {"zh", "cmn"},
  }};
  // Whole codes only: "zh" gives "cmn", while "de-AT" falls through to "en".
  for (const auto& [code, voice] : kVoices)
    if (code == language) return std::string(voice);
  return "en";
}

bool Speech::available() { return Open(); }

const std::string& Speech::problem() { return Lib().problem; }

std::shared_ptr<AudioClip> Speech::Say(std::string_view text, std::string_view language) {
  if (text.empty() || !Open()) return nullptr;
  Library& lib = Lib();
  const std::string voice = VoiceFor(language);
  if (voice != lib.voice) {
    if (lib.SetVoiceByName(voice.c_str()) != EE_OK) {
      Log::Warning("speech: no voice for \"" + voice + "\"; speaking English");
      lib.SetVoiceByName("en");
    }
    // Keeps the requested voice even after the English fallback, so repeating that language
    // neither retries nor warns again.
    lib.voice = voice;
  }
  std::vector<short> samples;
  gCollect = &samples;
  const std::string utf8(text);
  // The size includes the terminating null byte.
  lib.Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  lib.Synchronize();
  gCollect = nullptr;
  if (samples.empty()) return nullptr;
  auto clip = AudioClip::Create("Speech", static_cast<int>(samples.size()), 1, lib.sampleRate);
  std::vector<float> data(samples.size());
  // Scales 16-bit samples into [-1, 1): -32768 becomes -1.0 and 16384 becomes 0.5.
  std::transform(samples.begin(), samples.end(), data.begin(),
                 [](short s) { return static_cast<float>(s) / 32768.0f; });
  clip->SetData(data);
  return clip;
}

}  // namespace fp
