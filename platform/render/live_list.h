// The live components of one type (enabled on active objects), kept by the components' own
// OnEnable/OnDisable, so that each frame the renderer walks only what it draws instead of
// searching every component of the world.
#pragma once

#include <algorithm>
#include <vector>

namespace fp::detail {

// The process-wide list for T; components of every world share it and callers filter by world.
template <class T>
std::vector<T*>& LiveList() {
  static std::vector<T*> list;
  return list;
}
template <class T>
void AddLive(T* c) {
  auto& l = LiveList<T>();
  if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}
template <class T>
void RemoveLive(T* c) {
  auto& l = LiveList<T>();
  l.erase(std::remove(l.begin(), l.end(), c), l.end());
}

}  // namespace fp::detail
