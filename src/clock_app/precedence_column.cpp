// Sharing a column's height among its items in rank order.
#include "clock_app/precedence_column.h"

#include <algorithm>
#include <cstddef>

// Shares the room in three passes: items are served by rank, spare height goes to a stretching
// item, then slots are laid out top to bottom in entry order. Rank decides who gets room, never
// position.
void arrange_column(std::span<const ColumnEntry> entries, int room, std::span<ColumnSlot> out) {
    // Room given to each item, padding included; -1 until it has been served.
    constexpr std::size_t MAX_ITEMS = 16;
    int given[MAX_ITEMS];
    bool left_out[MAX_ITEMS] = {};
    const std::size_t count = std::min({entries.size(), out.size(), MAX_ITEMS});
    std::fill(given, given + count, -1);
    int left = std::max(room, 0);
    bool exhausted = false; // once one is left out, so is every later rank
    for (std::size_t served = 0; served < count; ++served) {
        std::size_t next = count;
        // The strict comparison lets the earlier entry win when ranks are equal.
        for (std::size_t i = 0; i < count; ++i)
            if (given[i] < 0 && (next == count || entries[i].rank < entries[next].rank))
                next = i;
        const ColumnEntry& e = entries[next];
        // Summed as long long so that large heights and paddings cannot overflow int.
        const long long need = static_cast<long long>(std::max(e.height, 0)) +
                               std::max(e.pad_above, 0) + std::max(e.pad_below, 0);
        int take = 0;
        if (exhausted)
            take = 0;
        else if (need <= left)
            take = static_cast<int>(need);
        else if (!e.whole)
            take = left;
        given[next] = take;
        // With room 100, a first item needing 60 leaves 40; a whole item needing 48 is then left
        // out, and those 40 go to the first stretching item.
        left_out[next] = take < need && (e.whole || take == 0);
        exhausted = exhausted || left_out[next] || take < need;
        left -= take;
    }
    for (std::size_t i = 0; i < count && left > 0; ++i)
        if (entries[i].stretch && !left_out[i]) {
            given[i] += left;
            left = 0;
        }
    int y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ColumnEntry& e = entries[i];
        // Padding above is kept first: given 30 with 20 above and 20 below, no content remains and
        // the slot is hidden.
        const int above = std::min(std::max(e.pad_above, 0), given[i]);
        const int content = std::max(0, given[i] - above - std::max(e.pad_below, 0));
        out[i] = {y + above, content, !left_out[i] && content > 0};
        y += given[i];
    }
    for (std::size_t i = count; i < out.size(); ++i)
        out[i] = {y, 0, false};
}
