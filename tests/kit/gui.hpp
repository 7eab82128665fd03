#pragma once

// Text and windows need a GUI application; tests run it on the offscreen platform
// unless the environment picked one.

#include "text/font_system.hpp"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace test {

inline void use_offscreen_platform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

struct Gui : ::testing::Test {
    static void SetUpTestSuite()
    {
        use_offscreen_platform();
        static int argc = 1;
        static char name[] = "kit_test";
        static char* argv[] = { name, nullptr };
        static QGuiApplication app(argc, argv);
        ASSERT_TRUE(text::register_embedded_fonts());
    }
};

}
