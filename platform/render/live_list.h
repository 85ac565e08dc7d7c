// The live components of one type (enabled on active objects), kept by the components' own
// OnEnable/OnDisable, so that each frame the renderer walks only what it draws instead of
// searching every component of the world.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace fp::detail {

// Where each live component stands in its list, so that adding and removing one costs the same
// however many there are (a level of ten thousand signals switches thousands a frame).
template <class T>
std::unordered_map<const T*, size_t>& LiveIndex() {
  static std::unordered_map<const T*, size_t> index;
  return index;
}
// The process-wide list for T; components of every world share it and callers filter by world.
template <class T>
std::vector<T*>& LiveList() {
  static std::vector<T*> list;
  return list;
}
template <class T>
void AddLive(T* c) {
  auto& l = LiveList<T>();
  if (LiveIndex<T>().try_emplace(c, l.size()).second) l.push_back(c);
}
// The last component takes the place of the one removed: the list's order is its history's.
template <class T>
void RemoveLive(T* c) {
  auto& l = LiveList<T>();
  auto& index = LiveIndex<T>();
  const auto it = index.find(c);
  if (it == index.end()) return;
  const size_t at = it->second;
  index.erase(it);
  if (at + 1 != l.size()) {
    l[at] = l.back();
    index[l[at]] = at;
  }
  l.pop_back();
}

}  // namespace fp::detail
