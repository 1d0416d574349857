// Widgets in the settings panel's look.
#include "settings_panel/panel_style.h"

#include "settings_panel/numeric_entry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {
QFont panel_font(int pt, bool bold = false) {
    QFont f("Times New Roman", pt);
    f.setBold(bold);
    return f;
}

// Applies the digits-only rule to the text the entry would hold after a change.
class DigitsOnlyValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return validate_numeric(input) ? Acceptable : Invalid;
    }
};

int char_width(const QFont& f, int chars) {
    return QFontMetrics(f).horizontalAdvance(QLatin1Char('0')) * chars;
}
} // namespace

QLabel* panel_label(QWidget* parent, const QString& text, int pt, const char* fg, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setFont(panel_font(pt, bold));
    l->setStyleSheet(QString("QLabel { color: %1; background-color: %2; }").arg(fg, PANEL_BG));
    return l;
}

QPushButton* panel_button(QWidget* parent, const QString& text, int pt, int width_chars) {
    auto* b = new QPushButton(text, parent);
    b->setFont(panel_font(pt));
    b->setStyleSheet("QPushButton { background-color: #2A2827; color: white; border: 0px; "
                     "padding: 3px 6px; } QPushButton:pressed { background-color: #33302E; }");
    if (width_chars > 0)
        b->setMinimumWidth(char_width(b->font(), width_chars));
    return b;
}

QLineEdit* panel_entry(QWidget* parent, int width_chars, int pt, bool digits_only,
                       const QString& text) {
    auto* e = new QLineEdit(parent);
    e->setFont(panel_font(pt));
    e->setAlignment(Qt::AlignCenter);
    e->setStyleSheet("QLineEdit { background-color: #2A2827; color: white; border: 1px solid "
                     "#33302E; }");
    if (digits_only)
        e->setValidator(new DigitsOnlyValidator(e));
    e->setText(text);
    e->setFixedWidth(char_width(e->font(), width_chars) + 10);
    return e;
}

QCheckBox* panel_check(QWidget* parent, const QString& text, int pt, bool checked) {
    auto* c = new QCheckBox(text, parent);
    c->setFont(panel_font(pt));
    c->setChecked(checked);
    c->setStyleSheet("QCheckBox { color: white; background-color: #1A1817; }"
                     "QCheckBox::indicator { width: 12px; height: 12px; border: 1px solid "
                     "#555049; background-color: #1A1817; }"
                     "QCheckBox::indicator:checked { background-color: #2A2827; "
                     "image: none; border: 3px solid #555049; }");
    return c;
}

QComboBox* panel_option_menu(QWidget* parent, const QStringList& choices, const QString& current,
                             int pt) {
    auto* m = new QComboBox(parent);
    m->setFont(panel_font(pt));
    m->addItems(choices);
    m->setCurrentText(current);
    m->setStyleSheet("QComboBox { background-color: #2A2827; color: white; border: 0px; "
                     "padding: 1px 6px; } QComboBox:hover { background-color: #33302E; }"
                     "QComboBox QAbstractItemView { background-color: #2A2827; color: white; "
                     "selection-background-color: #33302E; }");
    return m;
}
