// A small retained-mode canvas: a display list of lines, rectangles, ovals and text.
//
// Drawing code calls begin(), adds items, then end(); the widget repaints only when
// the new list differs from the one on screen. Tests read items().
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

struct CanvasItem {
    enum class Kind { line, rectangle, oval, text };
    Kind kind = Kind::line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // text: (x1, y1) is its centre
    QColor fill;                           // lines and text use fill as their colour
    QColor outline;                        // invalid: no outline
    double width = 1.0;                    // line or outline width
    QString text;
    QFont font;

    bool operator==(const CanvasItem& o) const;
    bool operator!=(const CanvasItem& o) const { return !(*this == o); }
};

class CanvasWidget final : public QWidget {
  public:
    explicit CanvasWidget(QColor background, QWidget* parent = nullptr);

    void begin();
    void end();
    void clear() {
        begin();
        end();
    }

    void create_line(double x1, double y1, double x2, double y2, QColor colour, double width);
    void create_rectangle(double x1, double y1, double x2, double y2, QColor fill,
                          QColor outline = QColor(), double width = 1.0);
    void create_oval(double x1, double y1, double x2, double y2, QColor fill,
                     QColor outline = QColor(), double width = 1.0);
    // Centred on (x, y).
    void create_text(double x, double y, const QString& text, const QFont& font, QColor colour);

    const std::vector<CanvasItem>& items() const { return _items; }
    // Width once a layout has sized the widget; 0 before, so callers use their fallback.
    int laid_out_width() const { return _laid_out ? width() : 0; }
    int repaint_requests() const { return _repaint_requests; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    CanvasItem& next_item();

    QColor _background;
    std::vector<CanvasItem> _items;
    std::vector<CanvasItem> _building;
    std::size_t _building_count = 0;
    bool _laid_out = false;
    int _repaint_requests = 0;
};
