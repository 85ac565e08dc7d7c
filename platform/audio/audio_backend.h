// AudioBackend: the mixer behind the AudioSystem. The system decides what plays; a backend owns
// a fixed pool of voices (hardware or OpenAL sources) and makes them sound. Two backends exist:
// OpenAL Soft for the program, and a headless twin that only records what it was told, so that
// every sound rule can be tested without a sound card.
//
// Positions and orientations cross this interface in the game's frame (left-handed, Y up,
// Z forward); a backend converts to its library's frame itself.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace fp {

// What the system pushes to one voice every frame.
struct VoiceParams {
  float gain = 1.0f;        // source volume × one-shot scale, 0 when muted
  float pitch = 1.0f;       // playback rate, 1 is the clip's own rate
  bool spatial = false;     // 3D: attenuated and panned by position; 2D: plain stereo
  Vector3 position{};       // world position, used when spatial
  float minDistance = 1.0f;    // full volume inside this distance
  float maxDistance = 500.0f;  // no further attenuation beyond this distance
  bool loop = false;        // wraps at the clip's end
  bool paused = false;      // holds its place (source paused or listener paused)
};

// A voice's state as seen by the library, in our own words.
enum class VoiceState { Initial, Playing, Paused, Stopped };

// What a backend reports about one voice, for tests and the state dump.
struct VoiceDebugInfo {
  VoiceState state = VoiceState::Initial;  // the library's play state
  std::string clipName;                    // clip attached, empty when none
  float gain = 0.0f;                       // gain the library holds
  float pitch = 1.0f;                      // pitch the library holds
  bool looping = false;                    // looping as the library holds it
  bool spatial = false;                    // positioned in the world (not listener-relative)
  Vector3 position{};                      // position in the game's frame
};

// What a backend reports about the listener.
struct ListenerDebugInfo {
  float gain = 1.0f;      // global volume the library holds
  Vector3 position{};     // listener position in the game's frame
  Vector3 forward{0, 0, 1};  // listener forward in the game's frame
};

// A mixer with a fixed pool of voices.
class AudioBackend {
 public:
  // Closes the device.
  virtual ~AudioBackend() = default;
  // "OpenAL" or "Headless", for the log and the state dump.
  virtual const char* Name() const = 0;
  // Voices in the pool.
  virtual int VoiceCount() const = 0;
  // Takes a free voice; -1 when all are in use.
  virtual int AcquireVoice() = 0;
  // Stops a voice and gives it back to the pool.
  virtual void ReleaseVoice(int voice) = 0;
  // (Re)starts a voice on a clip from offsetSeconds.
  virtual void StartVoice(int voice, const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                          const VoiceParams& params) = 0;
  // Pushes this frame's parameters to a started voice.
  virtual void UpdateVoice(int voice, const VoiceParams& params) = 0;
  // Whether a started, non-looping voice has played through. modelEnded is the system's own
  // answer from game time; a backend with a real playback clock may answer from that instead.
  virtual bool VoiceEnded(int /*voice*/, bool modelEnded) { return modelEnded; }
  // Places the listener and sets the global volume.
  virtual void SetListener(Vector3 position, const Quaternion& rotation, float gain) = 0;
  // Frees uploaded copies of clips that nobody holds any more.
  virtual void ReleaseUnusedClips() {}

  // --- debugging accessors ---
  // What the library holds for one voice.
  virtual VoiceDebugInfo DebugVoice(int voice) const = 0;
  // What the library holds for the listener.
  virtual ListenerDebugInfo DebugListener() const = 0;
};

// Which backend the program asks for.
enum class AudioBackendKind {
  Auto,      // OpenAL when a device opens, else the headless twin (with one log line)
  OpenAL,    // OpenAL or nothing: null when no device opens
  Headless,  // the twin, always
};

// Voices in the pool unless asked otherwise: enough for a train, a crossing and the interface.
inline constexpr int kDefaultAudioVoices = 32;

// The headless twin.
std::unique_ptr<AudioBackend> CreateHeadlessAudioBackend(int voices = kDefaultAudioVoices);
// OpenAL Soft on its default device; the library honours ALSOFT_DRIVERS and ALSOFT_CONF, so
// "null" or "wave" drivers work without a sound card. Null when no device opens.
std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(int voices = kDefaultAudioVoices);
// The backend of the given kind; only OpenAL may answer null.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind, int voices = kDefaultAudioVoices);

}  // namespace fp
