// Staging files of other writers planted beside a download's target.

#ifndef OTHERSSTAGING_H
#define OTHERSSTAGING_H

#include "appsfixture.h"
#include "childprocess.h"
#include "stagingfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Staging names of others beside a download's target: links to a file outside (under the
// shared name of old and under an ended job's name), a running job's file, an ended job's
// files, the files a stopped job of this process left (numbers no job here has taken), and
// files of the user's that only look like staging files (an older run's unmarked names
// among them). A download must not write through the links nor remove them, must keep the
// running job's file and the user's, and may remove the ended and stopped jobs' files.
struct OthersStaging
{
    QStringList links;
    QString running;
    QStringList ended;
    QStringList users;

    // Makes them beside target; false when one could not be made.
    bool plant(const QString& target, const QString& outside)
    {
        const QString dead = QString::number(ChildProcess::endedProcessId());
        const QString live = QString::number(qint64(::getppid()));
        const QString own = QString::number(QCoreApplication::applicationPid());
        const QString zknew = QStringLiteral(".zknew");
        const QString zkdownload = QStringLiteral(".zkdownload");
        links = QStringList{target + ".zknew.zkdownload",
                            stagingName(stagingName(target, dead, 1, zknew), dead, 2, zkdownload)};
        running = stagingName(target, live, 3, zknew);
        ended = QStringList{stagingName(target, dead, 4, zknew),
                            stagingName(stagingName(target, dead, 5, zknew), dead, 6, zkdownload),
                            stagingName(target, own, 900001, zknew),
                            stagingName(stagingName(target, own, 900002, zknew), own, 900003, zkdownload)};
        // A date, a year and month, a version, a number with a leading zero, no mark (as an
        // older run left them): none is a writer's.
        users = QStringList{target + ".20240612-1.zknew",
                            target + ".2023-11.zknew",
                            target + ".v2." + dead + "-06.zknew",
                            target + ".kadrel-0" + dead + "-7.zknew",
                            target + ".x.kadrel-" + dead + "-8.zkdownload",
                            target + "." + dead + "-9.zknew",
                            target + "." + dead + "-10.zknew." + dead + "-11.zkdownload"};
        for (const QString& link : links) {
            if (!QFile::link(outside, link))
                return false;
        }
        if (!AppsFixture::writeFile(running, "a running job's"))
            return false;
        for (const QString& name : ended) {
            if (!AppsFixture::writeFile(name, "an ended job's"))
                return false;
        }
        for (const QString& name : users) {
            if (!AppsFixture::writeFile(name, "the user's"))
                return false;
        }
        return true;
    }

    // What is not as it must be after the download (empty when all is); then removes the
    // links, the running job's file and the user's.
    QString misplaced() const
    {
        QStringList found;
        for (const QString& link : links) {
            if (!QFileInfo(link).isSymLink())
                found << link + " is no link";
        }
        if (AppsFixture::readFile(running) != "a running job's")
            found << running + " changed";
        for (const QString& name : ended) {
            if (QFileInfo::exists(name))
                found << name + " stayed";
        }
        for (const QString& name : users) {
            if (AppsFixture::readFile(name) != "the user's")
                found << name + " changed";
        }
        for (const QString& name : links + QStringList{running} + users) {
            if (!QFile::remove(name))
                found << name + " cannot be removed";
        }
        return found.join(QStringLiteral("; "));
    }
};

#endif // OTHERSSTAGING_H
