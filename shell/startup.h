#ifndef STARTUP_H
#define STARTUP_H

#include <QStringList>

#include <memory>

class MainWindow;
class QApplication;
class QStyle;

// Chooses the user-interface language and installs the Qt and program translators:
// the stored "Language", else the system's, replaced by the code of a "-l" argument.
void setupLanguage(QApplication& app, int argc, char** argv);

// The program from the application object on: settings, language, application log,
// command line, main window, event loop and the ordered shutdown. runKadrel() is the
// whole program; tests and the start-up benchmark drive the steps themselves.
class StartUp
{
public:
    // The arguments after the application object has taken Qt's own options.
    StartUp(QApplication& app, int argc, char** argv);
    // Shutdown: the application log (its exit entry), then the main window. The
    // application object and with it the settings go after this.
    ~StartUp();

    // Registers the window kinds of the later subsystems (they depend on the shell, so
    // the program hands their registration in); called once the translators are in.
    void setWindowKinds(void (*registerKinds)()) { m_registerKinds = registerKinds; }

    // Everything up to the shown main window; false when the window could not
    // initialise (the exit code is then 1 and nothing is shown).
    bool initialise();
    // Runs the event loop; its result is the exit code.
    int exec();
    MainWindow* mainWindow() const { return m_window.get(); }

    // Command line. The first of "-enabletest" and "-disabletest" decides: 1 on, 0 off,
    // -1 neither.
    static int testSwitch(const QStringList& arguments);
    // The first argument beginning with "-l": true and the (up to) two characters after
    // it in `code`; false when there is none.
    static bool languageArgument(const QStringList& arguments, QString* code);
    // The first argument ending in ".log", ".zml", ".nmea" or ".txt" (any case); empty
    // when none.
    static QString logFileArgument(const QStringList& arguments);

private:
    QApplication& m_app;
    int m_argc;
    char** m_argv;
    QStringList m_arguments; // program name excluded
    QStyle* m_baseStyle = nullptr;
    std::unique_ptr<MainWindow> m_window;
    void (*m_registerKinds)() = nullptr;
};

// The whole program: high-DPI scaling, the application object, start-up, event loop,
// shutdown. registerKinds registers the window kinds. Returns the exit code.
int runKadrel(int argc, char** argv, void (*registerKinds)() = nullptr);

#endif // STARTUP_H
