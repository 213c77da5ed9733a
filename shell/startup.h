#ifndef STARTUP_H
#define STARTUP_H

#include "shellregistry.h"

#include <QStringList>

#include <memory>

class MainWindow;
class QApplication;
class QStyle;
class QuitSignals;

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

    // The registration of the libraries built on the shell (window kinds, device windows,
    // services): the program hands it in, since they depend on the shell. Called once the
    // translators are in.
    void setRegistration(ShellRegistration registration) { m_registration = registration; }

    // Everything up to the shown main window; false when the window could not
    // initialise (the exit code is then 1 and nothing is shown). From here on SIGTERM,
    // SIGINT and SIGHUP quit the program as "Exit" does.
    bool initialise();
    // Runs the event loop; its result is the exit code. After a quit signal the window
    // closes as on "Exit" (settings and layout saved) without a question or a box, once
    // every event loop, a modal box's too, has ended; the exit code is then 0.
    int exec();
    MainWindow* mainWindow() const { return m_window.get(); }

    // The two-letter language of a system locale name ("de_DE" gives "de"); the C and
    // POSIX locales give English.
    static QString systemLanguage(const QString& localeName);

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
    void quitOnSignal(int number);

    QApplication& m_app;
    int m_argc;
    char** m_argv;
    QStringList m_arguments; // program name excluded
    QStyle* m_baseStyle = nullptr;
    std::unique_ptr<MainWindow> m_window;
    ShellRegistration m_registration = nullptr;
    std::unique_ptr<QuitSignals> m_quitSignals;
    bool m_quitRequested = false;
};

// The whole program: high-DPI scaling, the application object, start-up, event loop,
// shutdown. `registration` fills the shell's registry. Returns the exit code.
int runKadrel(int argc, char** argv, ShellRegistration registration = nullptr);

#endif // STARTUP_H
