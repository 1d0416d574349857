// The first window's size, limited to the screen it opens on.
#include "desktop/first_window_size.h"

#include <algorithm>

QSize first_window_size(QSize wanted, QSize available) {
    if (available.width() <= 0 || available.height() <= 0)
        return wanted;
    return {std::min(wanted.width(), available.width()),
            std::min(wanted.height(), available.height())};
}
