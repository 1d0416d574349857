// The status line's label: plain text, drawn elided in the middle to the width it has,
// so a name wider than the window shows both its ends and the phase count.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

class StatusLabel final : public QLabel {
  public:
    explicit StatusLabel(const QString& text, QWidget* parent = nullptr);
    // It elides, so any width will do.
    QSize minimumSizeHint() const override;
    // What the last paint drew.
    QString shown_text() const { return _shown; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The elision is redone only when the text, the width or the font change.
    QString _elided_from;
    int _elided_width = -1;
    QFont _elided_font;
    QString _shown;
};
