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
  float gain = 1.0f;           // source volume × one-shot scale, 0 when muted
  float pitch = 1.0f;          // playback rate, 1 is the clip's own rate
  bool spatial = false;        // 3D: attenuated and panned by position; 2D: plain stereo
  Vector3 position{};          // world position, used when spatial
  float minDistance = 1.0f;    // full volume inside this distance
  float maxDistance = 500.0f;  // no further attenuation beyond this distance
  bool loop = false;           // wraps at the clip's end
  bool paused = false;         // holds its place (source paused or listener paused)
  Vector3 velocity{};          // world units per second, for the Doppler shift of a moving source
};

// The space the listener is in, heard as reverberation on every sound. Zero wet gain is the
// open air: nothing but the dry sound.
struct ReverbSettings {
  float wetGain = 0.0f;             // 0..1: how much of the reverberation is heard
  float decayTime = 1.0f;           // seconds for the tail to die by 60 dB (0.1..20)
  float density = 1.0f;             // 0..1: modal density, low sounds like a small coloured room
  float diffusion = 1.0f;           // 0..1: echo density, low gives audible flutter
  float highDecayRatio = 0.83f;     // high tones' decay against the low's (0.1..2): low in soft rooms
  float reflectionsGain = 0.05f;    // 0..3.16: the first echoes
  float reflectionsDelay = 0.007f;  // seconds to the first echoes (0..0.3)
  float lateGain = 1.26f;           // 0..10: the tail
  float lateDelay = 0.011f;         // seconds from the first echoes to the tail (0..0.1)

  bool operator==(const ReverbSettings&) const = default;
};

// Spaces the game puts its listener in.
namespace reverb {
inline constexpr ReverbSettings kOpenAir{};
// A stone tunnel: long, bright echoes from hard walls close by.
inline constexpr ReverbSettings kTunnel{0.9f, 2.8f, 1.0f, 0.8f, 0.7f, 0.4f, 0.02f, 1.6f, 0.03f};
// A round tube just wider than the train: a short, ringing tail.
inline constexpr ReverbSettings kTube{0.8f, 1.6f, 0.6f, 0.6f, 0.9f, 0.6f, 0.008f, 1.8f, 0.012f};
// A station hall: a big room, a late, soft tail.
inline constexpr ReverbSettings kHall{0.7f, 3.2f, 1.0f, 1.0f, 0.6f, 0.15f, 0.03f, 1.1f, 0.04f};
}  // namespace reverb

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
  Vector3 velocity{};                      // velocity in the game's frame
};

// What a backend reports about the listener.
struct ListenerDebugInfo {
  float gain = 1.0f;         // global volume the library holds
  Vector3 position{};        // listener position in the game's frame
  Vector3 forward{0, 0, 1};  // listener forward in the game's frame
  Vector3 velocity{};        // listener velocity in the game's frame
  ReverbSettings reverb{};   // the space it is in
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
  // How fast the listener moves (world units per second), for the Doppler shift.
  virtual void SetListenerVelocity(Vector3 /*velocity*/) {}
  // The space the listener is in; called every frame, so a backend acts only on a change.
  virtual void SetReverb(const ReverbSettings& /*settings*/) {}
  // Game time went on by `seconds` since the last call: a backend that mixes in step with the
  // game (the loopback recorder) mixes that much sound now; a live device mixes on its own.
  virtual void Advance(double /*seconds*/) {}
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

// Voices in the pool unless asked otherwise: enough for two trains with their engines, wheels,
// horns and squeals, the crossings, the road traffic, the line's bed of sound and the interface.
inline constexpr int kDefaultAudioVoices = 48;

// The headless twin.
std::unique_ptr<AudioBackend> CreateHeadlessAudioBackend(int voices = kDefaultAudioVoices);
// OpenAL Soft on its default device; the library honours ALSOFT_DRIVERS and ALSOFT_CONF, so
// "null" or "wave" drivers work without a sound card. Null when no device opens.
std::unique_ptr<AudioBackend> CreateOpenALAudioBackend(int voices = kDefaultAudioVoices);
// OpenAL Soft mixing into a WAV file (stereo, 16 bit, kRecordingFrequency) instead of a sound
// card, exactly as much sound as game time passes (Advance): the recording of a run is the same
// however busy the machine was. Null, with the reason in `error`, when the library cannot mix
// that way or the file cannot be written.
std::unique_ptr<AudioBackend> CreateOpenALRecorder(const std::string& wavPath, std::string& error,
                                                   int voices = kDefaultAudioVoices);
inline constexpr int kRecordingFrequency = 44100;
// The backend of the given kind; only OpenAL may answer null.
std::unique_ptr<AudioBackend> CreateAudioBackend(AudioBackendKind kind, int voices = kDefaultAudioVoices);

}  // namespace fp
