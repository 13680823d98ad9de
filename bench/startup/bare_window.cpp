// The baseline for the start-up benchmark: the plainest Qt Widgets program
// with one window of the main window's size, built like the product.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(491, 403);
    window.show();
    return QApplication::exec();
}
