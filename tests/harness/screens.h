// The offscreen desktop's monitors, as a configfile names them.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <gtest/gtest.h>

// The geometry of the screen called name; a failure, and an empty rectangle, without one.
inline QRect screen_named(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s->geometry();
    ADD_FAILURE() << "no screen " << name;
    return {};
}
