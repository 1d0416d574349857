// The direct path exists on X11 only; elsewhere the backing store serves every frame.
#include "display/direct_row.h"

#include <QGuiApplication>

#ifdef KELO_HAVE_XCB_RENDER
std::unique_ptr<DirectRow> make_xcb_direct_row(QWidget* window, QRgb background);
#endif

std::unique_ptr<DirectRow> DirectRow::create(QWidget* window, QRgb background) {
#ifdef KELO_HAVE_XCB_RENDER
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return make_xcb_direct_row(window, background);
#else
    (void)window;
    (void)background;
#endif
    return nullptr;
}
