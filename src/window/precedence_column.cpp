// Sharing a column's height among its items in rank order.
#include "window/precedence_column.h"

#include <algorithm>
#include <cstddef>

void arrange_column(std::span<const ColumnEntry> entries, int room, std::span<ColumnSlot> out) {
    const std::size_t count = std::min(entries.size(), out.size());
    // While serving, out holds each item's room, padding included (height, -1 until it is
    // served), and whether it is shown (shown): no room of our own per layout pass.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = {0, -1, false};
    int left = std::max(room, 0);
    bool exhausted = false; // once one is left out, so is every later rank
    for (std::size_t served = 0; served < count; ++served) {
        std::size_t next = count;
        for (std::size_t i = 0; i < count; ++i)
            if (out[i].height < 0 && (next == count || entries[i].rank < entries[next].rank))
                next = i;
        const ColumnEntry& e = entries[next];
        const long long need = static_cast<long long>(std::max(e.height, 0)) +
                               std::max(e.pad_above, 0) + std::max(e.pad_below, 0);
        int take = 0;
        if (exhausted)
            take = 0;
        else if (need <= left)
            take = static_cast<int>(need);
        else if (!e.whole)
            take = left;
        const bool left_out = take < need && (e.whole || take == 0);
        out[next] = {0, take, !left_out};
        exhausted = exhausted || left_out || take < need;
        left -= take;
    }
    for (std::size_t i = 0; i < count && left > 0; ++i)
        if (entries[i].stretch && out[i].shown) {
            out[i].height += left;
            left = 0;
        }
    int y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ColumnEntry& e = entries[i];
        const int given = out[i].height;
        const int above = std::min(std::max(e.pad_above, 0), given);
        const int content = std::max(0, given - above - std::max(e.pad_below, 0));
        out[i] = {y + above, content, out[i].shown && content > 0};
        y += given;
    }
    for (std::size_t i = count; i < out.size(); ++i)
        out[i] = {y, 0, false};
}
