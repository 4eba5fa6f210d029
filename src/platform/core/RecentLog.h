#pragma once
// A record of what happened, kept for tests and tools to look back at, that holds only the
// latest entries so that a long session does not keep every event it ever had: once `limit`
// entries are held, the older half is dropped before the next one goes in.

#include <cstddef>
#include <utility>
#include <vector>

namespace seam {

template <class T>
void AppendRecent(std::vector<T>& log, T entry, std::size_t limit) {
  if (limit > 0 && log.size() >= limit) {
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(log.size() - limit / 2));
  }
  log.push_back(std::move(entry));
}

}  // namespace seam
