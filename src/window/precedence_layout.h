// A column layout that serves its items in rank order when the room is short, so
// nothing is squeezed over its neighbour: what does not fit is left out.
#pragma once

#include "window/precedence_column.h"

#include <QLayout>
#include <vector>

class PrecedenceLayout final : public QLayout {
  public:
    struct Rule {
        int rank = 0;      // lower ranks are served first
        int pad_above = 0; // empty pixels above and below, part of what it asks for
        int pad_below = 0;
        bool stretch = false;         // takes what is left over
        bool whole = true;            // whole or not at all; otherwise cut at the column's bottom
        Qt::Alignment alignment = {}; // centred at its own size within its room
    };

    explicit PrecedenceLayout(QWidget* parent = nullptr);
    ~PrecedenceLayout() override;

    void add_widget(QWidget* widget, const Rule& rule);
    void add_layout(QLayout* layout, const Rule& rule);

    // Items added without a rule come last, whole.
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    // Nothing is forced on the window: a short one leaves items out.
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Entry {
        QLayoutItem* item;
        Rule rule;
    };
    std::vector<Entry> _entries;
    // One layout pass's working lists, reused by the next.
    std::vector<ColumnEntry> _column;
    std::vector<QSize> _hints;
    std::vector<ColumnSlot> _places;
};
