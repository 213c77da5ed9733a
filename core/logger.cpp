#include "logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

Logger* logger = nullptr;

namespace {

constexpr int kBannerWidth = 80;

// "dd.MM.yyyy | hh:mm:ss" of the local time, 21 characters, digits always Latin.
QString timeStamp()
{
    return QLocale::c().toString(QDateTime::currentDateTime(),
                                 QStringLiteral("dd.MM.yyyy | hh:mm:ss"));
}

} // namespace

Logger::Logger(const QString& path)
    : m_file(path)
    , m_startStamp(timeStamp())
{
    ensureOpen();
}

bool Logger::ensureOpen()
{
    if (m_file.isOpen())
        return true;
    // Only an existing folder: the log must not create what the program has not.
    if (!QFileInfo(m_file.fileName()).absoluteDir().exists())
        return false;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    if (!m_bannerWritten) {
        m_bannerWritten = true;
        const QString border(kBannerWidth, QLatin1Char('#'));
        QString middle(kBannerWidth, QLatin1Char(' '));
        middle[0] = QLatin1Char('#');
        middle[kBannerWidth - 1] = QLatin1Char('#');
        middle.replace(2, m_startStamp.size(), m_startStamp);
        write(border + QLatin1Char('\n') + middle + QLatin1Char('\n') + border + QLatin1Char('\n'));
    }
    return true;
}

Logger::~Logger()
{
    if (ensureOpen()) {
        // The two empty lines part this run from the next one's banner.
        write(timeStamp() + QLatin1String(" ... ")
              + QCoreApplication::translate("Logger", "Application exit")
              + QLatin1String("\n\n\n"));
        m_file.close();
    }
    if (logger == this)
        logger = nullptr;
}

void Logger::log(const QString& category, const QString& message)
{
    if (!logger || !logger->ensureOpen())
        return;
    QString line = timeStamp();
    if (!category.isEmpty())
        line += QLatin1String(" | ") + category;
    line += QLatin1String(" ... ") + message + QLatin1Char('\n');
    logger->write(line);
}

void Logger::write(const QString& text)
{
    // Write errors are not reported: the log must never stop the program.
    m_file.write(text.toUtf8());
    m_file.flush();
}
