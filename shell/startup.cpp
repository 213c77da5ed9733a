#include "startup.h"

#include "config.h"
#include "kadrelresources.h"
#include "logger.h"
#include "mainwindow.h"
#include "quitsignals.h"
#include "serialworkerhooks.h"
#include "transmitterchecker.h"
#include "shelllog.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>
#include <QtDebug>

namespace {

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

void setupLanguage(QApplication& app, int argc, char** argv)
{
    // The first use of the settings: creates them (and the serial worker thread) and
    // reads "config.jsn".
    QString code = Config::getInstance()->language;
    // A language the user chose is missing when it has no catalogue; the system's
    // language without one simply runs in English.
    bool chosen = !code.isEmpty();
    if (code.isEmpty()) {
        code = StartUp::systemLanguage(QLocale::system().name());
        QString argument;
        chosen = StartUp::languageArgument(argumentList(argc, argv), &argument);
        if (chosen)
            code = argument;
    }
    code = code.toLower();
    QLocale::setDefault(QLocale(code));

    auto* qtTranslator = new QTranslator(&app);
    qtTranslator->load(QStringLiteral("qt_") + QLocale().name(),
                       QLibraryInfo::location(QLibraryInfo::TranslationsPath));

    // English is the program's own language: there is no catalogue to load for it.
    if (code == QLatin1String("en")) {
        app.installTranslator(qtTranslator);
        return;
    }
    auto* translator = new QTranslator(&app);
    QString file = QStringLiteral(":/Translations/ZEVIKadrel_") + code;
    if (!translator->load(file)) {
        file = QStringLiteral("ZEVIKadrel_") + code;
        if (!translator->load(file) && chosen)
            qCDebug(lcShell).noquote() << QStringLiteral("Error loading language ") + file;
    }
    // Installed last, the program's catalogue is searched first.
    app.installTranslator(qtTranslator);
    app.installTranslator(translator);
}

StartUp::StartUp(QApplication& app, int argc, char** argv)
    : m_app(app)
    , m_argc(argc)
    , m_argv(argv)
    , m_arguments(argumentList(argc, argv))
    // The widget style as it is before the theme's style sheet wraps it.
    , m_baseStyle(QApplication::style())
{
}

StartUp::~StartUp()
{
    // The exit entry goes out first; log calls made during the rest of the teardown are
    // ignored.
    delete logger;
    logger = nullptr;
    m_window.reset();
    // A quit signal of the teardown is taken for the one already being carried out.
    m_quitSignals.reset();
}

bool StartUp::initialise()
{
    // A logout may come at any time: from here on it is a call in the event loop (a
    // signal during start-up is carried out once a loop turns).
    m_quitSignals = std::make_unique<QuitSignals>([this](int number) { quitOnSignal(number); });
    initKadrelResources();
    installSerialWorker();

    setupLanguage(m_app, m_argc, m_argv);
    if (m_registration) {
        ShellRegistry& registry = ShellRegistry::instance();
        m_registration(registry);
        // The volume watcher names the transmitters it reports; it may have polled once
        // already and then names them at its next poll.
        if (registry.services.transmitterName)
            TransmitterWatcher::setNameLookup(registry.services.transmitterName);
    }
    logger = new Logger(QDir(Config::configLocation()).filePath(QStringLiteral("Application.log")));
    Config* config = Config::getInstance();
    config->baseStyle = m_baseStyle;

    const int test = testSwitch(m_arguments);
    if (test >= 0)
        config->checkDev = test == 1;

    QLoggingCategory::setFilterRules(QStringLiteral("qt.network.ssl.warning=false"));

    m_window.reset(new MainWindow);
    if (!m_window->isInitialised())
        return false;

    const QString log = logFileArgument(m_arguments);
    if (!log.isEmpty())
        m_window->loadLogFile(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(log));
    m_window->show();
    return true;
}

int StartUp::exec()
{
    const int exitCode = m_quitRequested ? 0 : m_app.exec();
    if (m_quitRequested && m_window)
        m_window->endSession();
    return exitCode;
}

void StartUp::quitOnSignal(int number)
{
    // A second signal finds the first one's quit under way.
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    qCInfo(lcShell, "Quitting on signal %d", number);
    // Ends every event loop, a modal box's too (it reads as no answer) and those that start
    // later; the window closes once the code that waited in them has gone on (exec).
    QCoreApplication::exit(0);
}

QString StartUp::systemLanguage(const QString& localeName)
{
    // The language part of "ll_CC.codeset@modifier". The C and POSIX locales (in any case,
    // with or without a code set) and anything else that is not a two-letter code name no
    // language: the program runs in English.
    const QString language = localeName.section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('.'), 0, 0)
                                 .section(QLatin1Char('@'), 0, 0)
                                 .toLower();
    if (language.size() != 2 || !language.at(0).isLetter() || !language.at(1).isLetter())
        return QStringLiteral("en");
    return language;
}

int StartUp::testSwitch(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-enabletest"))
            return 1;
        if (argument == QLatin1String("-disabletest"))
            return 0;
    }
    return -1;
}

bool StartUp::languageArgument(const QStringList& arguments, QString* code)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("-l"))) {
            *code = argument.mid(2, 2);
            return true;
        }
    }
    return false;
}

QString StartUp::logFileArgument(const QStringList& arguments)
{
    static const char* const suffixes[] = {".log", ".zml", ".nmea", ".txt"};
    for (const QString& argument : arguments) {
        for (const char* suffix : suffixes) {
            if (argument.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
                return argument;
        }
    }
    return QString();
}

int runKadrel(int argc, char** argv, ShellRegistration registration)
{
    // The C library then reads the local time zone once instead of at every time
    // conversion (NMEA logs convert one per fix); set before any thread starts.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QLatin1String(Config::kProgramVersion));
    int exitCode = 1;
    {
        StartUp startUp(app, argc, argv);
        startUp.setRegistration(registration);
        if (startUp.initialise())
            exitCode = startUp.exec();
    }
    // The application object goes last, and with it the settings, which stop the serial
    // worker thread.
    return exitCode;
}
