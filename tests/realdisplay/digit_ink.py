"""The digit row read from a window's pixels: which columns and rows hold digit ink, and
each glyph's brightest value.

Works on either real-display layer's Pixels (X's 4-byte pixels, grim's 3-byte ones).
The digits are white at rest and between #c8c8c8 and #fefefe while paused; the status
line (#888888) and the window's background are darker than INK. Each glyph's brightest
pixel is one it covers fully, so it is exactly the digits' colour.
"""

# Brighter than the status line's #888888, darker than the pulse's darkest #c8c8c8.
INK = 0xB0


_FLAG = bytes(1 if v >= INK else 0 for v in range(256))
_FULL = bytes(0xFF if v else 0 for v in range(256))


def _and(*parts):
    n = len(parts[0])
    value = int.from_bytes(parts[0], "big")
    for part in parts[1:]:
        value &= int.from_bytes(part, "big")
    return value.to_bytes(n, "big")


def ink_mask(pixels):
    """One byte per pixel, 1 where it holds digit ink; worked out once per capture, at
    the speed of bytes operations rather than pixel by pixel."""
    mask = getattr(pixels, "_ink_mask", None)
    if mask is None:
        step, flags = pixels.STEP, pixels._data.translate(_FLAG)
        mask = _and(flags[0::step], flags[1::step], flags[2::step])
        pixels._ink_mask = mask
    return mask


def ink_columns(pixels):
    """Per column, whether it holds ink."""
    w = pixels.width
    mask = ink_mask(pixels)
    return [b"\x01" in mask[x::w] for x in range(w)]


def glyph_peaks(pixels, skip=None):
    """The brightest red value of each run of columns holding digit ink, left to right;
    columns within skip = (x0, x1) are left out."""
    w = pixels.width
    reds = _and(pixels._data[pixels.RED::pixels.STEP], ink_mask(pixels).translate(_FULL))
    peaks, current = [], None
    for x in range(w):
        column = 0 if skip and skip[0] <= x < skip[1] else max(reds[x::w])
        if column:
            current = max(current or 0, column)
        elif current is not None:
            peaks.append(current)
            current = None
    if current is not None:
        peaks.append(current)
    return peaks


def glyph_ends(pixels):
    """Where each run of columns holding ink ends, left to right."""
    return [last + 1 for _, last in ink_runs(ink_columns(pixels))]


def ink_runs(flags):
    """The runs of true values as (first, last) index pairs."""
    runs, start = [], None
    for i, flag in enumerate(flags):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            runs.append((start, i - 1))
            start = None
    if start is not None:
        runs.append((start, len(flags) - 1))
    return runs


def ink_row_runs(pixels):
    """Runs of rows holding ink: one for a single row of digits."""
    w, mask = pixels.width, ink_mask(pixels)
    return ink_runs([b"\x01" in mask[y * w:(y + 1) * w] for y in range(pixels.height)])


def ink_box(pixels):
    """(left, top, right, bottom) of all ink, or None."""
    rows = ink_row_runs(pixels)
    if not rows:
        return None
    columns = ink_runs(ink_columns(pixels))
    return (columns[0][0], rows[0][0], columns[-1][1], rows[-1][1])
