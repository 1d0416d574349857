// The reference for the benchmarks: a bare Qt window with one label, driven by a 30 ms
// timer that sets the text only when it changes. "clock" changes once a second,
// "stopwatch" on every tick. "repaint16" and "repaint30" show no text: a 10 by 10 pixel
// square takes a new grey every 16 or 30 ms, what Qt and the X server charge for a
// repaint at those rates, whatever is painted.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

namespace {
class Square final : public QWidget {
  public:
    int grey = 0;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(100, 100, 10, 10), QColor(grey, grey, grey));
    }
};

int repaint_only(int ms) {
    Square window;
    window.setWindowTitle("Kelo Reference");
    window.resize(850, 500);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        window.grey = (window.grey + 1) % 256;
        window.update(100, 100, 10, 10);
        timer.start(ms);
    });
    timer.start(ms);
    window.show();
    return QApplication::exec();
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "repaint16") == 0)
        return repaint_only(16);
    if (argc > 1 && std::strcmp(argv[1], "repaint30") == 0)
        return repaint_only(30);
    const bool stopwatch = argc > 1 && std::strcmp(argv[1], "stopwatch") == 0;
    QWidget window;
    window.setWindowTitle("Kelo Reference");
    window.resize(850, 500);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor("#121110"));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(&window);
    QFont font("Times New Roman", 72);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette lp = label->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(lp);
    layout->addWidget(label);

    QElapsedTimer since;
    since.start();
    QString shown;
    QTimer timer;
    timer.setSingleShot(true);
    auto tick = [&] {
        QString text;
        if (stopwatch) {
            const qint64 ms = since.elapsed();
            text = QString::asprintf("%02lld:%02lld:%02lld.%02lld", ms / 3600000, ms / 60000 % 60,
                                     ms / 1000 % 60, ms / 10 % 100);
        } else {
            text = QTime::currentTime().toString("hh:mm:ss AP");
        }
        if (text != shown) {
            shown = text;
            label->setText(text);
        }
        timer.start(30);
    };
    QObject::connect(&timer, &QTimer::timeout, tick);
    tick();
    window.show();
    return app.exec();
}
