// The digits-only rule of the numeric entries, and reading what they hold.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Empty, or only characters Unicode classes as decimal digits (any script).
bool validate_numeric(const QString& proposed);

// The whole number an entry holds: empty reads as 0; digits of any script count.
// Nothing when the text holds anything else or the number does not fit in 64 bits.
std::optional<std::int64_t> read_whole_number(const QString& text);
