// The digits-only rule and reading entries.
#include "settings_panel/numeric_entry.h"

#include <QStringView>
#include <limits>

namespace {
// Walks code points, so digits beyond the basic plane count too.
template <typename F> bool each_code_point(const QString& s, F&& f) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s[i].unicode();
        // Joins a surrogate pair into one code point and skips its second half. A lone surrogate
        // goes to f as it is and fails the digit test.
        if (QChar::isHighSurrogate(cp) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
            ++i;
        }
        if (!f(cp))
            return false;
    }
    return true;
}
} // namespace

bool validate_numeric(const QString& proposed) {
    return each_code_point(
        proposed, [](char32_t cp) { return QChar::category(cp) == QChar::Number_DecimalDigit; });
}

std::optional<std::int64_t> read_whole_number(const QString& text) {
    const QString t = text.trimmed();
    std::int64_t value = 0;
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    const bool ok = each_code_point(t, [&](char32_t cp) {
        if (QChar::category(cp) != QChar::Number_DecimalDigit)
            return false;
        const int d = QChar::digitValue(cp);
        // Tests before multiplying, so value never overflows: after 922337203685477580 a 7 still
        // fits, giving the maximum, while an 8 lowers the limit to 922337203685477579 and is
        // refused.
        if (d < 0 || value > (MAX - d) / 10)
            return false;
        value = value * 10 + d;
        return true;
    });
    // An early stop discards the digits read so far: "12a" gives nothing, not 12.
    if (!ok)
        return std::nullopt;
    return value;
}
