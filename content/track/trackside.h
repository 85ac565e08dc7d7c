// The lineside and the road in the driving levels: signals, level crossings with their roads and
// road traffic, and the opposing train's timetable and stops.
//
// Level file, under "features":
//   "signals":    [{"name", "spline", "distance", "side": "left"|"right", "offset",
//                   "kind": "twoLamp"|"multiAspect", "secondTrain": bool}]
//   "roads":      [{"name", "points": [[x, z], ...], "width",
//                   "vehicles": [{"kind": "car"|"van"|"bus"|"lorry", "at", "speed",
//                                 "direction": "forward"|"backward", "color": [r, g, b]}]}]
//   "crossings":  [{"name", "spline", "distance", "road", "train": "player"|"opposite",
//                   "barriers": "left"|"right"|"both", "warningDistance", "trainRear": bool}]
//   "stopBoards": [{"station", "spline", "distance"}]
// State dump sections: "signals", "crossings", "opposite".
#pragma once

namespace fp::content {

// Registers the features, the opposite train's timetable dressing and the dump sections.
void InstallTrackside();

}  // namespace fp::content
