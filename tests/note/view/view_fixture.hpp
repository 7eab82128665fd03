#pragma once

#include "kit/theme.hpp"
#include "text/font_system.hpp"
#include "theme/theme.hpp"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The note pane's view in a window without a window: Qt without a display, the
// embedded fonts and the first theme.
namespace test {

class NoteViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "note_view_test";
        static char* argv[] = { name, nullptr };
        static QGuiApplication app(argc, argv);
        ASSERT_TRUE(text::register_embedded_fonts());
        theme::CURRENT = 0;
    }
};

inline kit::Theme kit_theme()
{
    return kit::Theme("Note", { { 0, 0, 0, 1 }, { 1, 1, 1, 1 }, { 0, 0, 1, 1 }, { 0, 1, 0, 1 }, { 1, 1, 0, 1 }, { 1, 0, 0, 1 } });
}

}
