// Widgets in the settings panel's look.
#include "settings_panel/panel_style.h"

#include "settings_panel/numeric_entry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QValidator>
#include <QWheelEvent>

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

// A character the digits-only rule refuses never reaches the entry: Qt would insert it
// and take it back, and a screen reader hears both as edits ("Selection deleted").
// The key still goes on to the application-wide bindings (F acts in an entry).
class RefuseBeforeInsert final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* e = static_cast<QKeyEvent*>(event);
        const QString typed = e->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() ||
            (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const auto* entry = static_cast<QLineEdit*>(watched);
        QString proposed = entry->text();
        if (entry->hasSelectedText())
            proposed.replace(entry->selectionStart(), entry->selectedText().size(), typed);
        else
            proposed.insert(entry->cursorPosition(), typed);
        return !validate_numeric(proposed);
    }
};

int char_width(const QFont& f, int chars) {
    return QFontMetrics(f).horizontalAdvance(QLatin1Char('0')) * chars;
}

// Qt reads '&' in a button's text as a shortcut marker: it hides it, underlines the next
// character and grabs Alt+that key. Doubled, it is shown as written and grabs nothing.
QString as_written(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Return, the keypad's Enter or Space, without Ctrl, Alt or Meta: the keys that click
// the focused button or box.
bool is_click_key(const QKeyEvent* e) {
    const int k = e->key();
    return (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// A button or box clicks on the press of Return, Enter or Space, once per press: not on
// the repeats of a held key, not with a modifier. Qt's own Space clicks on the release,
// which never comes when the application-wide Space has closed the panel at the press;
// taking the press here, at the widget's own stage, lets the click come first and the
// Space binding (which still runs after delivery) close the panel after it.
class ClickOncePerPress final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* e = static_cast<QKeyEvent*>(event);
        const int k = e->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space)
            return false;
        if (event->type() == QEvent::KeyPress && !e->isAutoRepeat() && is_click_key(e))
            static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
};

void click_once_per_press(QAbstractButton* b) {
    b->installEventFilter(new ClickOncePerPress(b));
}

// Draws its own box, so ticked and unticked are one size and the tick is plain to see
// whatever the platform's style (the style's box fills the same ticked or not, with a
// grey tick); the caption and the focus mark stay the style's.
class PanelCheck final : public QCheckBox {
  public:
    PanelCheck(const QString& text, QWidget* parent) : QCheckBox(as_written(text), parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        p.fillRect(rect(), QColor(PANEL_BG));

        QStyleOptionButton label = opt;
        label.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, this);
        p.drawControl(QStyle::CE_CheckBoxLabel, label);

        const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
        const QRectF frame = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor("#555049"), 1));
        p.setBrush(QColor(isChecked() ? "#2A2827" : PANEL_BG));
        p.drawRect(frame);
        if (isChecked()) {
            const qreal w = box.width(), h = box.height();
            const QPointF o = box.topLeft();
            QPen tick(Qt::white, std::max<qreal>(1.5, w / 7.0));
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            p.setPen(tick);
            p.setBrush(Qt::NoBrush);
            const QPointF points[] = {o + QPointF(w * 0.22, h * 0.52),
                                      o + QPointF(w * 0.42, h * 0.74),
                                      o + QPointF(w * 0.80, h * 0.28)};
            p.drawPolyline(points, 3);
        }
        if (hasFocus()) {
            const QRect caption = style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &opt, this);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor(PANEL_FOCUS), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(caption.adjusted(0, 0, -1, -1));
        }
    }
};

class PanelSlider final : public QSlider {
  public:
    using QSlider::QSlider;

  protected:
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

class PanelOptionMenu final : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};
} // namespace

QLabel* panel_label(QWidget* parent, const QString& text, int pt, const char* fg, bool bold) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(panel_font(pt, bold));
    l->setStyleSheet(QString("QLabel { color: %1; background-color: %2; }").arg(fg, PANEL_BG));
    return l;
}

QPushButton* panel_button(QWidget* parent, const QString& text, int pt, int width_chars) {
    auto* b = new QPushButton(as_written(text), parent);
    click_once_per_press(b);
    b->setFont(panel_font(pt));
    // The 1 px border is always there, so the focus mark only recolours it.
    b->setStyleSheet(QString("QPushButton { background-color: #2A2827; color: white; "
                             "border: 1px solid #2A2827; padding: 2px 5px; outline: none; }"
                             "QPushButton:hover:!pressed { background-color: #3D3A38; }"
                             "QPushButton:focus { border-color: %1; }"
                             "QPushButton:pressed { background-color: #33302E; }")
                         .arg(PANEL_FOCUS));
    if (width_chars > 0)
        b->setMinimumWidth(char_width(b->font(), width_chars));
    return b;
}

QLineEdit* panel_entry(QWidget* parent, int width_chars, int pt, bool digits_only,
                       const QString& text) {
    auto* e = new QLineEdit(parent);
    e->setFont(panel_font(pt));
    e->setAlignment(Qt::AlignCenter);
    e->setStyleSheet(QString("QLineEdit { background-color: #2A2827; color: white; "
                             "border: 1px solid #33302E; selection-background-color: #555049; "
                             "selection-color: white; }"
                             "QLineEdit:focus { border-color: %1; }")
                         .arg(PANEL_FOCUS));
    if (digits_only) {
        e->setValidator(new DigitsOnlyValidator(e));
        e->installEventFilter(new RefuseBeforeInsert(e));
    }
    e->setText(text);
    e->setFixedWidth(char_width(e->font(), width_chars) + 10);
    return e;
}

QCheckBox* panel_check(QWidget* parent, const QString& text, int pt, bool checked) {
    auto* c = new PanelCheck(text, parent);
    c->setFont(panel_font(pt));
    c->setChecked(checked);
    click_once_per_press(c);
    c->setStyleSheet("QCheckBox { color: white; background-color: #1A1817; }");
    return c;
}

QComboBox* panel_option_menu(QWidget* parent, const QStringList& choices, const QString& current,
                             int pt) {
    auto* m = new PanelOptionMenu(parent);
    m->setFont(panel_font(pt));
    m->addItems(choices);
    m->setCurrentText(current);
    m->setStyleSheet(QString("QComboBox { background-color: #2A2827; color: white; "
                             "border: 1px solid #2A2827; padding: 0px 5px; }"
                             "QComboBox:hover { background-color: #33302E; }"
                             "QComboBox:focus { border-color: %1; }"
                             "QComboBox QAbstractItemView { background-color: #2A2827; "
                             "color: white; selection-background-color: #33302E; }")
                         .arg(PANEL_FOCUS));
    return m;
}

QSlider* panel_slider(QWidget* parent, int lo, int hi, int value) {
    auto* slider = new PanelSlider(Qt::Horizontal, parent);
    slider->setRange(lo, hi);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setValue(value);
    slider->setStyleSheet(QString("QSlider { background-color: %1; border: 1px solid %1; }"
                                  "QSlider:focus { border-color: %2; }"
                                  "QSlider::groove:horizontal { background: #33302E; "
                                  "height: 6px; border: 1px solid %1; }"
                                  "QSlider::handle:horizontal { background: #CCCCCC; "
                                  "width: 10px; margin: -4px 0px; }"
                                  "QSlider::handle:horizontal:focus { background: %2; }")
                              .arg(PANEL_BG, PANEL_FOCUS));
    return slider;
}
