// One character of the digit row. It draws its text in a colour of its own, so the
// 16 ms pulse frames change one integer and repaint, without copying a palette.
#pragma once

#include <QLabel>
#include <QRgb>

class DigitLabel final : public QLabel {
  public:
    explicit DigitLabel(QRgb colour, QWidget* parent = nullptr);
    // Repaints only when the colour differs from the one shown.
    void set_colour(QRgb colour);
    QRgb colour() const { return _colour; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRgb _colour;
};
