// Drags a file onto another window as a file manager does, for the window tests: its
// window, titled "Drag source", starts the drag of the file named by its argument when
// the pointer is pressed on it; once the file is dropped it prints "taken" when the
// target took it, else "refused", and ends.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

class Source : public QWidget {
public:
    explicit Source(QString file)
        : m_file(std::move(file))
    {
        setWindowTitle("Drag source");
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(m_file) });
        drag->setMimeData(data);
        auto const action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::puts(action == Qt::IgnoreAction ? "refused" : "taken");
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QString m_file;
};

}

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication application(argc, argv);
    Source source(QString::fromLocal8Bit(argv[1]));
    source.show();
    return application.exec();
}
