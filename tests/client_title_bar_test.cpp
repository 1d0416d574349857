// Qt's client-side title bar colours: the application palette carries them, and nothing
// the program draws changes with it. A process of its own: the palette is the process's.
#include "desktop/client_title_bar.h"
#include "harness/app_fixture.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QWidget>
#include <map>
#include <vector>

namespace {

const QColor BAR("#121110");
const QColor TEXT("#DDDDDD");

// The colours each widget resolves, role by role, in every group.
std::vector<QRgb> palette_colours(const QPalette& p) {
    std::vector<QRgb> out;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            out.push_back(p.color(group, static_cast<QPalette::ColorRole>(role)).rgba());
    return out;
}

// A dialog's palette as it is shown: Qt resolves a widget's palette when it polishes it.
std::vector<QRgb> dialog_colours() {
    QMessageBox box(QMessageBox::Warning, "Invalid Input", "Please enter valid numbers.");
    box.ensurePolished();
    return palette_colours(box.palette());
}

std::map<const QWidget*, std::vector<QRgb>> widget_palettes(QWidget* window) {
    std::map<const QWidget*, std::vector<QRgb>> out{{window, palette_colours(window->palette())}};
    for (const QWidget* w : window->findChildren<QWidget*>())
        out[w] = palette_colours(w->palette());
    return out;
}

// How many widgets resolve another palette now than in before.
int changed(const std::map<const QWidget*, std::vector<QRgb>>& before,
            const std::map<const QWidget*, std::vector<QRgb>>& now) {
    int n = 0;
    for (const auto& [widget, colours] : now) {
        const auto it = before.find(widget);
        n += it == before.end() || it->second != colours;
    }
    return n;
}

class ClientTitleBar : public AppFixture {};

TEST_F(ClientTitleBar, ThePaletteCarriesTheBarsColoursAndNothingDrawnChanges) {
    start();
    advance(1100);
    a().toggle_settings_panel();
    advance(100);
    const auto before = widget_palettes(window);
    const QImage drawn = window->grab().toImage();
    const auto dialog_before = dialog_colours();

    set_client_title_bar_colours(BAR, TEXT);
    advance(100);
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(QGuiApplication::palette().color(group, QPalette::Window), BAR);
        EXPECT_EQ(QGuiApplication::palette().color(group, QPalette::WindowText), TEXT);
    }
    EXPECT_EQ(changed(before, widget_palettes(window)), 0) << "of " << before.size();
    EXPECT_TRUE(window->grab().toImage() == drawn);
    // A dialog made afterwards looks as one made before.
    EXPECT_TRUE(dialog_colours() == dialog_before);

    // Again, as each re-application of the theme does: still nothing changes.
    set_client_title_bar_colours(BAR, TEXT);
    advance(100);
    EXPECT_EQ(changed(before, widget_palettes(window)), 0) << "of " << before.size();
    EXPECT_TRUE(dialog_colours() == dialog_before);
}

} // namespace
