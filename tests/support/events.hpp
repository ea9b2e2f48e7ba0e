#pragma once
// The game's typed events among a world's kept ones, for tests that read their fields.
#include <vector>

#include "engine/core/event_log.hpp"

namespace testsupport {

template <class T>
std::vector<T> raised(const engine::EventLog& log) {
    std::vector<T> out;
    for (const engine::GameEvent& e : log.events())
        if (const T* t = e.as<T>()) out.push_back(*t);
    return out;
}

}  // namespace testsupport
