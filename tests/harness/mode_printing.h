// The modes and interval phases printed by their names in test messages.
#pragma once

#include "modes/interval_phase.h"
#include "modes/mode.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& os, Mode m) {
    return os << mode_name(m);
}

inline std::ostream& operator<<(std::ostream& os, IntervalPhase p) {
    return os << interval_phase_name(p);
}
