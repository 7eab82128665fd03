// The built-in icon on a window: every embedded size in one QIcon, so the desktop
// picks the one that fits its taskbar or switcher at the window's scale.

#include "app/app_icon/icon.hpp"
#include "app/app_icon/data.hpp"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWindow>

namespace app::app_icon {

namespace {

QIcon const& built_in_icon()
{
    static QIcon const icon = [] {
        QIcon out;
        for (auto const& file : embedded::pngs()) {
            QImage image;
            if (image.loadFromData(reinterpret_cast<uchar const*>(file.begin), int(file.end - file.begin), "PNG"))
                out.addPixmap(QPixmap::fromImage(image));
        }
        return out;
    }();
    return icon;
}

}

void set_window_icon(std::uintptr_t native_window)
{
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() && window->winId() == WId(native_window))
            window->setIcon(built_in_icon());
}

}
