// The reference for the benchmarks: a bare Qt window with one label, driven by a 30 ms
// timer that sets the text only when it changes. "clock" changes once a second,
// "stopwatch" on every tick.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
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
