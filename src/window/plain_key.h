// What the application-wide key bindings accept as their key.
#pragma once

class QEvent;

// A press of key without Ctrl, Alt or Meta (the platform's combinations); Shift is fine,
// so S and F act in both cases. Auto-repeated presses act like any other.
bool is_plain_key(QEvent* event, int key);
