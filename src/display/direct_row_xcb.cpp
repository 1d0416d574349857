// The digit row on the X server. Per glyph the server keeps its coverage (an alpha
// mask) and the label in the colour last composited. A new colour is: fill the ink
// with the background, composite the colour over it through the mask (the server's
// most common text operation, the same sum of two products as the raster engine's),
// overwrite the few pixels where the server's rounding differs from the raster
// engine's with their exact value; then the label is copied to the window. The
// result is the toolkit's own pixels, bit for bit.
#include "display/digit_glyph.h"
#include "display/direct_row.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <xcb/render.h>
#include <xcb/xcb.h>

namespace {

// Colours of the row kept on the server, and the memory they may take there: a
// pause pulse has 56 colours, which fit at the usual window sizes.
constexpr std::size_t ROW_COLOURS = 64;
constexpr std::size_t ROW_COLOUR_BYTES = 8u << 20;

// The server's (pixman's) product: x * a / 255 rounded to nearest.
constexpr unsigned server_mul(unsigned x, unsigned a) {
    const unsigned t = x * a + 0x80;
    return ((t >> 8) + t) >> 8;
}

// For each channel value, the one coverage (if any) at which the server's product
// differs from the raster engine's; 0 means none (at 0 both give 0).
const std::array<std::uint8_t, 256>& rounding_misses() {
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (unsigned v = 0; v < 256; ++v)
            for (unsigned m = 1; m < 256; ++m)
                if ((glyph_byte_mul(v, m) & 0xff) != server_mul(v, m))
                    t[v] = static_cast<std::uint8_t>(m);
        return t;
    }();
    return table;
}

// Waits for the checked requests (one round trip); false if any failed.
bool all_succeeded(xcb_connection_t* c, const std::vector<xcb_void_cookie_t>& checks) {
    bool ok = true;
    for (const xcb_void_cookie_t& cookie : checks) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            ok = false;
        }
    }
    return ok;
}

xcb_render_color_t render_colour(QRgb c) {
    auto wide = [](int v) { return static_cast<std::uint16_t>(v * 0x101); };
    return {wide(qRed(c)), wide(qGreen(c)), wide(qBlue(c)), 0xffff};
}

// The pixels of one coverage in a glyph, as one-row rectangles from its ink's origin.
void append_cover(std::vector<xcb_rectangle_t>& rects, const DigitGlyph& glyph, std::uint8_t m,
                  QPoint origin) {
    const int iw = glyph.ink.width();
    for (const DigitGlyph::Run& run : glyph.runs)
        if (run.cover == m)
            rects.push_back(
                {static_cast<std::int16_t>(origin.x() + static_cast<int>(run.offset) % iw),
                 static_cast<std::int16_t>(origin.y() + static_cast<int>(run.offset) / iw),
                 run.length, 1});
}

// Per coverage, that coverage's pixels, each list built when a rounding fix first needs it.
class CoverRects {
  public:
    template <typename Build>
    const std::vector<xcb_rectangle_t>& at(std::uint8_t m, Build&& build) {
        if (!_built[m]) {
            build(_rects[m]);
            _built[m] = true;
        }
        return _rects[m];
    }
    void clear() {
        _built.fill(false);
        for (auto& rects : _rects)
            rects.clear();
    }

  private:
    std::array<std::vector<xcb_rectangle_t>, 256> _rects;
    std::array<bool, 256> _built{};
};

// Direct formats whose channels sit where a QRgb has them.
bool is_rgb_format(const xcb_render_pictforminfo_t& f) {
    const xcb_render_directformat_t& d = f.direct;
    return f.type == XCB_RENDER_PICT_TYPE_DIRECT && d.red_mask == 0xff && d.red_shift == 16 &&
           d.green_mask == 0xff && d.green_shift == 8 && d.blue_mask == 0xff && d.blue_shift == 0 &&
           (f.depth == 24 || (f.depth == 32 && d.alpha_shift == 24));
}

class XcbDirectRow final : public DirectRow {
  public:
    XcbDirectRow(xcb_connection_t* c, QWidget* window, QRgb background)
        : _c(c), _window_widget(window), _background(background) {}
    ~XcbDirectRow() override;

    bool init();
    bool draw(const std::vector<Piece>& pieces, bool span_clear) override;

  private:
    struct Entry {
        std::weak_ptr<DigitGlyph> glyph;
        bool usable = false;
        QRect ink;
        xcb_pixmap_t label = 0, mask = 0; // label size; ink size, depth 8
        xcb_render_picture_t label_picture = 0, mask_picture = 0;
        QRgb colour = 0;
        bool coloured = false;
        CoverRects at_cover; // in label coordinates
    };

    // The whole row at once for a frame that recolours every label: its labels'
    // coverages laid side by side, and the row composited.
    struct RowCache {
        std::vector<std::pair<const DigitGlyph*, QPoint>> labels; // what it was built from
        QRect area;                        // the labels' inks together, in the window
        std::vector<xcb_rectangle_t> inks; // each label's ink, in the area
        QSize pixmap_size;
        xcb_pixmap_t mask = 0, out = 0;
        xcb_render_picture_t mask_picture = 0, out_picture = 0;
        bool built = false;
        CoverRects at_cover; // in the area
        // The row already composited in colours seen before: a pulse repeats the
        // same few dozen colours for as long as it runs, each then one copy.
        std::vector<std::pair<QRgb, xcb_pixmap_t>> colours;
        std::size_t colour_capacity = 0;
    };

    bool _bind_window();
    void _compose_row(const std::vector<Piece>& pieces, QRgb colour, xcb_pixmap_t to,
                      xcb_render_picture_t picture);
    bool _row_matches(const std::vector<Piece>& pieces) const;
    bool _build_row(const std::vector<Piece>& pieces);
    void _draw_row(const std::vector<Piece>& pieces);
    void _free_row();
    void _free_row_colours();
    // Overwrites the pixels where the server's rounding parts from the raster engine's
    // with their exact value; rects_at(m) gives the pixels of coverage m.
    template <typename RectsAt>
    void _fix_rounding(xcb_render_picture_t to, QRgb colour, RectsAt&& rects_at);
    void _set_solid(QRgb colour);
    Entry* _entry(const std::shared_ptr<DigitGlyph>& glyph);
    bool _upload(Entry& e, const DigitGlyph& glyph);
    void _put(xcb_drawable_t to, xcb_gcontext_t gc, std::uint8_t depth, int width, int height,
              int stride, const std::uint8_t* data);
    void _colour(Entry& e, const DigitGlyph& glyph, QRgb colour);
    void _fill(xcb_render_picture_t to, QRgb colour, const std::vector<xcb_rectangle_t>& rects);
    // Frees a pixmap and the picture made on it, either of which may not exist yet.
    void _free_pictured(xcb_pixmap_t& pixmap, xcb_render_picture_t& picture);
    void _free(Entry& e);
    void _sweep();

    xcb_connection_t* _c;
    QWidget* _window_widget;
    QRgb _background;
    std::size_t _max_request = 0;
    xcb_render_pictformat_t _a8 = 0, _argb32 = 0;
    std::vector<std::pair<xcb_visualid_t, xcb_render_pictformat_t>> _visual_formats;

    xcb_window_t _window = 0;
    bool _window_ok = false;
    std::uint8_t _depth = 0;
    xcb_render_pictformat_t _format = 0;
    xcb_gcontext_t _gc = 0, _gc8 = 0;
    xcb_gcontext_t _row_gc = 0; // clipped to the row's inks
    std::uint8_t _gc_depth = 0;
    std::uint32_t _gc_foreground = 0;
    xcb_pixmap_t _solid_pixmap = 0;
    xcb_render_picture_t _solid = 0;
    QRgb _solid_colour = 0;
    bool _solid_set = false;

    std::unordered_map<const DigitGlyph*, Entry> _entries;
    RowCache _row;
    std::size_t _sweep_at = 32;
    std::vector<Entry*> _frame; // reused per frame
};

XcbDirectRow::~XcbDirectRow() {
    _free_row();
    for (auto& [key, e] : _entries)
        _free(e);
    _free_pictured(_solid_pixmap, _solid);
    if (_gc)
        xcb_free_gc(_c, _gc);
    if (_gc8)
        xcb_free_gc(_c, _gc8);
    if (_row_gc)
        xcb_free_gc(_c, _row_gc);
    xcb_flush(_c);
}

bool XcbDirectRow::init() {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(_c, &xcb_render_id);
    if (!ext || !ext->present)
        return false;
    xcb_render_query_version_reply_t* version = xcb_render_query_version_reply(
        _c, xcb_render_query_version(_c, XCB_RENDER_MAJOR_VERSION, XCB_RENDER_MINOR_VERSION),
        nullptr);
    if (!version)
        return false;
    // Composite with a mask and FillRectangles are both in 0.1.
    const bool recent = version->major_version > 0 || version->minor_version >= 1;
    std::free(version);
    if (!recent)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(_c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // Pixels of depth 8 take a byte, of 24 and 32 four; rows are padded to 32 bits.
    bool ok8 = false, ok24 = false, ok32 = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        const xcb_format_t& f = *it.data;
        ok8 |= f.depth == 8 && f.bits_per_pixel == 8 && f.scanline_pad == 32;
        ok24 |= f.depth == 24 && f.bits_per_pixel == 32 && f.scanline_pad == 32;
        ok32 |= f.depth == 32 && f.bits_per_pixel == 32 && f.scanline_pad == 32;
    }
    if (!ok8 || !ok24 || !ok32)
        return false;
    xcb_render_query_pict_formats_reply_t* formats =
        xcb_render_query_pict_formats_reply(_c, xcb_render_query_pict_formats(_c), nullptr);
    if (!formats)
        return false;
    std::vector<xcb_render_pictforminfo_t> infos;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats); it.rem;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& f = *it.data;
        infos.push_back(f);
        const xcb_render_directformat_t& d = f.direct;
        if (f.type == XCB_RENDER_PICT_TYPE_DIRECT && f.depth == 8 && d.alpha_mask == 0xff &&
            d.alpha_shift == 0 && !d.red_mask && !d.green_mask && !d.blue_mask)
            _a8 = f.id;
        if (f.depth == 32 && is_rgb_format(f) && d.alpha_mask == 0xff)
            _argb32 = f.id;
    }
    for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats); screens.rem;
         xcb_render_pictscreen_next(&screens)) {
        for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
             xcb_render_pictdepth_next(&depths)) {
            for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                 xcb_render_pictvisual_next(&visuals)) {
                const xcb_render_pictvisual_t& v = *visuals.data;
                for (const auto& f : infos)
                    if (f.id == v.format && is_rgb_format(f))
                        _visual_formats.emplace_back(v.visual, v.format);
            }
        }
    }
    std::free(formats);
    _max_request = static_cast<std::size_t>(xcb_get_maximum_request_length(_c)) * 4;
    return _a8 && _argb32 && !_visual_formats.empty() && _max_request >= 4096;
}

bool XcbDirectRow::_bind_window() {
    const auto id = static_cast<xcb_window_t>(_window_widget->internalWinId());
    if (!id)
        return false;
    if (id == _window)
        return _window_ok;
    // A new native window: learn its visual and depth once.
    _window = id;
    _window_ok = false;
    xcb_get_window_attributes_reply_t* attrs =
        xcb_get_window_attributes_reply(_c, xcb_get_window_attributes(_c, id), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(_c, xcb_get_geometry(_c, id), nullptr);
    xcb_render_pictformat_t format = 0;
    if (attrs && geometry)
        for (const auto& [visual, f] : _visual_formats)
            if (visual == attrs->visual)
                format = f;
    const std::uint8_t depth = geometry ? geometry->depth : 0;
    std::free(attrs);
    std::free(geometry);
    if (!format || (depth != 24 && depth != 32))
        return false;
    if (depth != _depth) {
        // Every stored glyph is of the old depth.
        _free_row();
        for (auto& [key, e] : _entries)
            _free(e);
        _entries.clear();
        for (xcb_gcontext_t* gc : {&_gc, &_row_gc}) {
            if (*gc)
                xcb_free_gc(_c, *gc);
            *gc = 0;
        }
    }
    _depth = depth;
    _format = format;
    if (!_gc) {
        // No exposure events: a copy that cannot read its source is never redone.
        _gc = xcb_generate_id(_c);
        const std::uint32_t values[] = {_background & 0xffffffu, 0};
        _gc_foreground = values[0];
        xcb_create_gc(_c, _gc, id, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
        _row_gc = xcb_generate_id(_c);
        xcb_create_gc(_c, _row_gc, id, XCB_GC_GRAPHICS_EXPOSURES, values + 1);
    }
    if (!_solid) {
        _solid_pixmap = xcb_generate_id(_c);
        xcb_create_pixmap(_c, 32, _solid_pixmap, id, 1, 1);
        _solid = xcb_generate_id(_c);
        const std::uint32_t repeat[] = {XCB_RENDER_REPEAT_NORMAL};
        xcb_render_create_picture(_c, _solid, _solid_pixmap, _argb32, XCB_RENDER_CP_REPEAT, repeat);
        _solid_set = false;
    }
    _window_ok = true;
    return true;
}

void XcbDirectRow::_free_pictured(xcb_pixmap_t& pixmap, xcb_render_picture_t& picture) {
    if (picture)
        xcb_render_free_picture(_c, picture);
    if (pixmap)
        xcb_free_pixmap(_c, pixmap);
    pixmap = picture = 0;
}

void XcbDirectRow::_free(Entry& e) {
    _free_pictured(e.label, e.label_picture);
    _free_pictured(e.mask, e.mask_picture);
    e.usable = false;
}

void XcbDirectRow::_sweep() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.glyph.expired()) {
            _free(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    _sweep_at = std::max<std::size_t>(32, _entries.size() * 2);
}

XcbDirectRow::Entry* XcbDirectRow::_entry(const std::shared_ptr<DigitGlyph>& glyph) {
    auto it = _entries.find(glyph.get());
    if (it != _entries.end()) {
        if (it->second.glyph.lock() == glyph)
            return it->second.usable ? &it->second : nullptr;
        // The address of a glyph that is gone, now another's.
        _free(it->second);
        _entries.erase(it);
    }
    if (_entries.size() >= _sweep_at)
        _sweep();
    Entry& e = _entries[glyph.get()];
    e.glyph = glyph;
    e.usable = _upload(e, *glyph);
    if (!e.usable)
        _free(e);
    return e.usable ? &e : nullptr;
}

void XcbDirectRow::_put(xcb_drawable_t to, xcb_gcontext_t gc, std::uint8_t depth, int width,
                        int height, int stride, const std::uint8_t* data) {
    // Bands of rows, each within the server's request size.
    const std::size_t per_band =
        std::max<std::size_t>(1, (_max_request - 64) / static_cast<std::size_t>(stride));
    for (int y = 0; y < height;) {
        const int rows = static_cast<int>(std::min<std::size_t>(per_band, height - y));
        xcb_put_image(_c, XCB_IMAGE_FORMAT_Z_PIXMAP, to, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth,
                      static_cast<std::uint32_t>(rows * stride),
                      data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        y += rows;
    }
}

bool XcbDirectRow::_upload(Entry& e, const DigitGlyph& glyph) {
    const QSize size = glyph.size;
    e.ink = glyph.ink;
    // Pixmaps are limited to 16-bit sizes; a label that large is left to the toolkit.
    if (size.isEmpty() || size.width() > 8192 || size.height() > 8192)
        return false;
    if (!e.ink.isEmpty() && (glyph.coverage.size() != static_cast<std::size_t>(e.ink.width()) *
                                                          static_cast<std::size_t>(e.ink.height())))
        return false;
    const auto w = static_cast<std::uint16_t>(size.width());
    const auto h = static_cast<std::uint16_t>(size.height());
    std::vector<xcb_void_cookie_t> checks;
    e.label = xcb_generate_id(_c);
    checks.push_back(xcb_create_pixmap_checked(_c, _depth, e.label, _window, w, h));
    const std::uint32_t bg = _background & 0xffffffu;
    if (_gc_foreground != bg) {
        xcb_change_gc(_c, _gc, XCB_GC_FOREGROUND, &bg);
        _gc_foreground = bg;
    }
    const xcb_rectangle_t whole{0, 0, w, h};
    xcb_poly_fill_rectangle(_c, e.label, _gc, 1, &whole);
    e.label_picture = xcb_generate_id(_c);
    checks.push_back(
        xcb_render_create_picture_checked(_c, e.label_picture, e.label, _format, 0, nullptr));
    if (!e.ink.isEmpty()) {
        const int iw = e.ink.width(), ih = e.ink.height();
        // The coverage as an alpha mask, rows padded to 32 bits.
        const int stride = (iw + 3) & ~3;
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(stride) *
                                       static_cast<std::size_t>(ih));
        for (int y = 0; y < ih; ++y)
            std::copy_n(
                glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(iw),
                iw, mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
        e.mask = xcb_generate_id(_c);
        checks.push_back(xcb_create_pixmap_checked(_c, 8, e.mask, _window,
                                                   static_cast<std::uint16_t>(iw),
                                                   static_cast<std::uint16_t>(ih)));
        if (!_gc8) {
            _gc8 = xcb_generate_id(_c);
            const std::uint32_t no_exposures[] = {0};
            xcb_create_gc(_c, _gc8, e.mask, XCB_GC_GRAPHICS_EXPOSURES, no_exposures);
        }
        _put(e.mask, _gc8, 8, iw, ih, stride, mask.data());
        e.mask_picture = xcb_generate_id(_c);
        checks.push_back(
            xcb_render_create_picture_checked(_c, e.mask_picture, e.mask, _a8, 0, nullptr));
    }
    // One round trip per new glyph: a server out of memory leaves the glyph to the toolkit.
    e.coloured = false;
    return all_succeeded(_c, checks);
}

void XcbDirectRow::_fill(xcb_render_picture_t to, QRgb colour,
                         const std::vector<xcb_rectangle_t>& rects) {
    const xcb_render_color_t c = render_colour(colour);
    const std::size_t per_request = (_max_request - 64) / sizeof(xcb_rectangle_t);
    for (std::size_t i = 0; i < rects.size(); i += per_request) {
        const std::size_t n = std::min(per_request, rects.size() - i);
        xcb_render_fill_rectangles(_c, XCB_RENDER_PICT_OP_SRC, to, c, static_cast<std::uint32_t>(n),
                                   rects.data() + i);
    }
}

void XcbDirectRow::_colour(Entry& e, const DigitGlyph& glyph, QRgb colour) {
    e.colour = colour;
    e.coloured = true;
    if (e.ink.isEmpty())
        return;
    const auto x = static_cast<std::int16_t>(e.ink.x()), y = static_cast<std::int16_t>(e.ink.y());
    const auto w = static_cast<std::uint16_t>(e.ink.width());
    const auto h = static_cast<std::uint16_t>(e.ink.height());
    const xcb_rectangle_t ink{x, y, w, h};
    xcb_poly_fill_rectangle(_c, e.label, _gc, 1, &ink);
    _set_solid(colour);
    xcb_render_composite(_c, XCB_RENDER_PICT_OP_OVER, _solid, e.mask_picture, e.label_picture, 0, 0,
                         0, 0, x, y, w, h);
    _fix_rounding(
        e.label_picture, colour, [&](std::uint8_t m) -> const auto& {
            return e.at_cover.at(
                m, [&](auto& rects) { append_cover(rects, glyph, m, e.ink.topLeft()); });
        });
}

void XcbDirectRow::_set_solid(QRgb colour) {
    if (_solid_set && _solid_colour == colour)
        return;
    const xcb_rectangle_t one{0, 0, 1, 1};
    xcb_render_fill_rectangles(_c, XCB_RENDER_PICT_OP_SRC, _solid, render_colour(colour), 1, &one);
    _solid_colour = colour;
    _solid_set = true;
}

template <typename RectsAt>
void XcbDirectRow::_fix_rounding(xcb_render_picture_t to, QRgb colour, RectsAt&& rects_at) {
    // The colour's product misses at its channel's coverage, the background's at the
    // complement of its own.
    const auto& misses = rounding_misses();
    std::uint8_t covers[6] = {misses[static_cast<std::size_t>(qRed(colour))],
                              misses[static_cast<std::size_t>(qGreen(colour))],
                              misses[static_cast<std::size_t>(qBlue(colour))],
                              misses[static_cast<std::size_t>(qRed(_background))],
                              misses[static_cast<std::size_t>(qGreen(_background))],
                              misses[static_cast<std::size_t>(qBlue(_background))]};
    for (int i = 3; i < 6; ++i)
        if (covers[i])
            covers[i] = static_cast<std::uint8_t>(255 - covers[i]);
    for (int i = 0; i < 6; ++i) {
        const std::uint8_t m = covers[i];
        if (!m || std::find(covers, covers + i, m) != covers + i)
            continue;
        const std::vector<xcb_rectangle_t>& rects = rects_at(m);
        if (!rects.empty())
            _fill(to, glyph_blend(colour, _background, m), rects);
    }
}

void XcbDirectRow::_free_row_colours() {
    for (const auto& [colour, pixmap] : _row.colours)
        xcb_free_pixmap(_c, pixmap);
    _row.colours.clear();
}

void XcbDirectRow::_free_row() {
    _free_row_colours();
    _free_pictured(_row.mask, _row.mask_picture);
    _free_pictured(_row.out, _row.out_picture);
    _row = RowCache();
}

bool XcbDirectRow::_row_matches(const std::vector<Piece>& pieces) const {
    if (!_row.built || _row.labels.size() != pieces.size())
        return false;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (_row.labels[i].first != pieces[i].glyph->get() ||
            _row.labels[i].second != pieces[i].at.topLeft())
            return false;
    return true;
}

bool XcbDirectRow::_build_row(const std::vector<Piece>& pieces) {
    // Only the inks change with the colour: the row is their bounding box, and every
    // operation on it is clipped to them.
    QRect area;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!_frame[i]->ink.isEmpty())
            area |= _frame[i]->ink.translated(pieces[i].at.topLeft());
    if (area.isEmpty() || area.width() > 16384 || area.height() > 8192)
        return false;
    const auto w = static_cast<std::uint16_t>(area.width());
    const auto h = static_cast<std::uint16_t>(area.height());
    if (_row.pixmap_size != area.size()) {
        _free_row();
        std::vector<xcb_void_cookie_t> checks;
        _row.out = xcb_generate_id(_c);
        checks.push_back(xcb_create_pixmap_checked(_c, _depth, _row.out, _window, w, h));
        _row.mask = xcb_generate_id(_c);
        checks.push_back(xcb_create_pixmap_checked(_c, 8, _row.mask, _window, w, h));
        _row.out_picture = xcb_generate_id(_c);
        checks.push_back(
            xcb_render_create_picture_checked(_c, _row.out_picture, _row.out, _format, 0, nullptr));
        _row.mask_picture = xcb_generate_id(_c);
        checks.push_back(
            xcb_render_create_picture_checked(_c, _row.mask_picture, _row.mask, _a8, 0, nullptr));
        if (!all_succeeded(_c, checks)) {
            _free_row();
            return false;
        }
        _row.pixmap_size = area.size();
    }
    _row.area = area;
    const xcb_rectangle_t whole{0, 0, w, h};
    const xcb_render_color_t clear{0, 0, 0, 0};
    xcb_render_fill_rectangles(_c, XCB_RENDER_PICT_OP_SRC, _row.mask_picture, clear, 1, &whole);
    _row.labels.clear();
    _row.inks.clear();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Entry& e = *_frame[i];
        _row.labels.emplace_back(piece.glyph->get(), piece.at.topLeft());
        if (e.ink.isEmpty())
            continue;
        const QPoint to = piece.at.topLeft() - area.topLeft() + e.ink.topLeft();
        const xcb_rectangle_t ink{
            static_cast<std::int16_t>(to.x()), static_cast<std::int16_t>(to.y()),
            static_cast<std::uint16_t>(e.ink.width()), static_cast<std::uint16_t>(e.ink.height())};
        xcb_copy_area(_c, e.mask, _row.mask, _gc8, 0, 0, ink.x, ink.y, ink.width, ink.height);
        _row.inks.push_back(ink);
    }
    const auto n = static_cast<std::uint32_t>(_row.inks.size());
    xcb_render_set_picture_clip_rectangles(_c, _row.out_picture, 0, 0, n, _row.inks.data());
    xcb_set_clip_rectangles(_c, XCB_CLIP_ORDERING_UNSORTED, _row_gc,
                            static_cast<std::int16_t>(area.x()),
                            static_cast<std::int16_t>(area.y()), n, _row.inks.data());
    _row.at_cover.clear();
    _free_row_colours();
    const std::size_t bytes = std::size_t{w} * h * 4;
    _row.colour_capacity = std::min<std::size_t>(ROW_COLOURS, ROW_COLOUR_BYTES / bytes);
    _row.built = true;
    return true;
}

void XcbDirectRow::_draw_row(const std::vector<Piece>& pieces) {
    const QRgb colour = pieces.front().colour;
    const auto w = static_cast<std::uint16_t>(_row.area.width());
    const auto h = static_cast<std::uint16_t>(_row.area.height());
    xcb_pixmap_t from = 0;
    for (const auto& [seen, pixmap] : _row.colours)
        if (seen == colour)
            from = pixmap;
    if (!from && _row.colours.size() < _row.colour_capacity) {
        // Kept until the row changes; its pixels outside the inks are never copied. A
        // server short of memory keeps none.
        from = xcb_generate_id(_c);
        if (!all_succeeded(_c, {xcb_create_pixmap_checked(_c, _depth, from, _window, w, h)})) {
            _row.colour_capacity = 0;
            from = 0;
        } else {
            const xcb_render_picture_t picture = xcb_generate_id(_c);
            xcb_render_create_picture(_c, picture, from, _format, 0, nullptr);
            _compose_row(pieces, colour, from, picture);
            xcb_render_free_picture(_c, picture);
            _row.colours.emplace_back(colour, from);
        }
    }
    if (!from) {
        _compose_row(pieces, colour, _row.out, _row.out_picture);
        from = _row.out;
    }
    xcb_copy_area(_c, from, _window, _row_gc, 0, 0, static_cast<std::int16_t>(_row.area.x()),
                  static_cast<std::int16_t>(_row.area.y()), w, h);
}

void XcbDirectRow::_compose_row(const std::vector<Piece>& pieces, QRgb colour, xcb_pixmap_t to,
                                xcb_render_picture_t picture) {
    const auto w = static_cast<std::uint16_t>(_row.area.width());
    const auto h = static_cast<std::uint16_t>(_row.area.height());
    xcb_poly_fill_rectangle(_c, to, _gc, static_cast<std::uint32_t>(_row.inks.size()),
                            _row.inks.data());
    _set_solid(colour);
    xcb_render_composite(_c, XCB_RENDER_PICT_OP_OVER, _solid, _row.mask_picture, picture, 0, 0, 0,
                         0, 0, 0, w, h);
    _fix_rounding(
        picture, colour, [&](std::uint8_t m) -> const auto& {
            return _row.at_cover.at(m, [&](auto& rects) {
                for (const Piece& piece : pieces)
                    append_cover(rects, **piece.glyph, m,
                                 piece.at.topLeft() - _row.area.topLeft() +
                                     (*piece.glyph)->ink.topLeft());
            });
        });
}

bool XcbDirectRow::draw(const std::vector<Piece>& pieces, bool span_clear) {
    if (!_bind_window())
        return false;
    // Every glyph on the server first, so that a frame is drawn whole or not at all.
    _frame.clear();
    for (const Piece& piece : pieces) {
        const DigitGlyph& glyph = **piece.glyph;
        if (glyph.size != piece.at.size())
            return false;
        Entry* e = _entry(*piece.glyph);
        if (!e)
            return false;
        _frame.push_back(e);
    }
    // A frame that recolours every label alike: the row in one composite.
    const bool whole_row = std::all_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
        return p.changed && p.ink_only && p.colour == pieces.front().colour;
    });
    if (whole_row && span_clear && !pieces.empty() &&
        (_row_matches(pieces) || _build_row(pieces))) {
        _draw_row(pieces);
        xcb_flush(_c);
        return true;
    }
    const auto window = _window;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (!piece.changed)
            continue;
        Entry& e = *_frame[i];
        if (!e.coloured || e.colour != piece.colour)
            _colour(e, **piece.glyph, piece.colour);
        const QRect from = piece.ink_only ? e.ink : QRect(QPoint(0, 0), piece.at.size());
        if (from.isEmpty())
            continue;
        xcb_copy_area(
            _c, e.label, window, _gc, static_cast<std::int16_t>(from.x()),
            static_cast<std::int16_t>(from.y()), static_cast<std::int16_t>(piece.at.x() + from.x()),
            static_cast<std::int16_t>(piece.at.y() + from.y()),
            static_cast<std::uint16_t>(from.width()), static_cast<std::uint16_t>(from.height()));
    }
    xcb_flush(_c);
    return true;
}

} // namespace

std::unique_ptr<DirectRow> make_xcb_direct_row(QWidget* window, QRgb background) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || xcb_connection_has_error(c))
        return nullptr;
    auto row = std::make_unique<XcbDirectRow>(c, window, background);
    if (!row->init())
        return nullptr;
    return row;
}
