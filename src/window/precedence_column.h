// Sharing a column's height among its items when the room is short. No Qt here.
#pragma once

#include <span>

struct ColumnEntry {
    int height = 0; // what the item asks for, padding left out
    int pad_above = 0, pad_below = 0;
    int rank = 0;         // lower ranks are served first; equal ranks top to bottom
    bool stretch = false; // takes the room left over once every item is served
    bool whole = true;    // shown whole or not at all; otherwise cut to what is left
};

struct ColumnSlot {
    int top = 0;    // from the column's top, padding left out
    int height = 0; // 0 for an item left out
    bool shown = false;
};

// Items are stacked top to bottom in their order. In rank order each takes its height
// and padding while the room lasts; the first that no longer fits whole is left out
// (or, if it may be cut, takes what is left), and so is every item served after it.
// Items therefore never overlap and never pass the column's bottom. The first stretch
// item not left out then takes the rest. out must be as long as entries.
void arrange_column(std::span<const ColumnEntry> entries, int room, std::span<ColumnSlot> out);
