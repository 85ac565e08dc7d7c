/*
 * Reports the outcome of a track export or import as an exit status, with failures on stderr. Both
 * directions ask for the track's limits first, so a track without any is refused before a file is
 * opened. Import then reads, applies and saves, stopping at the first step that fails.
 */
#include "app/track_share_cli.h"

#include <cstdio>
#include <fstream>

#include "content/editor/custom_environment_scene.h"
#include "game/editor/shared_track.h"

namespace fp::app {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "footplate: %s\n", message.c_str());
  return 1;
}

}  // namespace

int ExportTrack(const PrefStore& store, int track, const std::string& file) {
  std::string problem;
  if (!content::SharedTrackLimitsOf(track, problem)) return Fail("--export-track: " + problem);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << shared_track::Export(store, track);
  // Closing flushes what is still buffered, so the one check below catches a failed open, write or
  // flush.
  out.close();
  if (!out) return Fail("--export-track: could not write " + file);
  return 0;
}

int ImportTrack(PrefStore& store, int track, const std::string& file, bool replace) {
  std::string problem, text;
  const std::optional<SharedTrackLimits> limits = content::SharedTrackLimitsOf(track, problem);
  if (!limits) return Fail("--import-track: " + problem);
  if (!shared_track::ReadFile(file, text, problem)) return Fail("--import-track: " + problem);
  const shared_track::ImportResult result = shared_track::Import(store, track, text, *limits, replace);
  for (const std::string& p : result.Problems) std::fprintf(stderr, "footplate: %s: %s\n", file.c_str(), p.c_str());
  if (!result.Problems.empty())
    return Fail("--import-track: " + file + " was not read; track " + std::to_string(track) + " is as it was");
  if (result.NeedsReplace)
    return Fail("--import-track: track " + std::to_string(track) +
                " has objects, markers or heights; --replace replaces them");
  // Reached only with no problems and no replacement left to confirm, so a refused import never
  // gets to this save.
  if (!store.Save()) return Fail("--import-track: could not save: " + store.SaveError());
  return 0;
}

}  // namespace fp::app
