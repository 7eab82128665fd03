// Saves the whole X screen as a PNG, for the window test's screenshots; with a window
// id after the file, that window's own contents instead, as the X server holds them.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    QGuiApplication application(argc, argv);
    auto* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    WId const window = argc == 3 ? WId(std::stoull(argv[2], nullptr, 0)) : 0;
    return screen->grabWindow(window).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
