#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEVIKadrel"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.4"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZEVI Kadrel"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
