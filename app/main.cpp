#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Telva");
    QMainWindow w;
    w.setWindowTitle("Telva - Versão ERAs");
    w.show();
    return app.exec();
}
