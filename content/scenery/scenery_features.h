// Lineside scenery with its own rules: fence rows and overhead wires shown by engine and
// performance level, prop groups that cull themselves, and small animated objects.
//
// Level file, under "features":
//   "fences":        [{"name", "spline", "from", "to", "side", "offset", "pieceLength", "cullDistance"}]
//   "overheadWires": [{"name", "spline", "from", "to", "side", "offset", "spacing", "isElectricLines",
//                      "cullDistance"}]
//   "propGroups":    [{"name", "kind": "mileposts"|"hayBales"|"poplars",
//                      "rule": "distanceCull"|"distanceRenderer"|"disableWhenClose"|"qualityCull",
//                      "cullDistance", "items": [[x, z], ...] or "spline"/"from"/"to"/"spacing"/"side"/"offset"}]
//   "trackCull":     [{"spline", "margin"}]: a looped line drawn as four pieces, only those near the train
//   "animated":      [{"kind": "windmill"|"millWheel"|"weatherVane"|"bonfire"|"flag"|"scarecrow"|"picnic"|
//                              "radar"|"portCrane", "position": [x, z], "yaw"}]
// State dump section: "scenery".
#pragma once

namespace fp::content {

// Registers the features and the dump section.
void InstallScenery();

}  // namespace fp::content
