// Modal message boxes for the running program.
#include "seams/dialogs.h"

#include <QApplication>
#include <QMessageBox>

// Each box is modal to the active window and blocks its caller until the user closes it, while
// Qt's event loop keeps delivering timers and other events.
void QtDialogs::warning(const std::string& title, const std::string& text) {
    QMessageBox::warning(QApplication::activeWindow(), QString::fromStdString(title),
                         QString::fromStdString(text));
}

void QtDialogs::error(const std::string& title, const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromStdString(title),
                          QString::fromStdString(text));
}
