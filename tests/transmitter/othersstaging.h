// Staging files of other writers planted beside a download's target.

#ifndef OTHERSSTAGING_H
#define OTHERSSTAGING_H

#include "appsfixture.h"
#include "childprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Staging names of others beside a download's target: links to a file outside (under the
// shared name of old and under an ended job's name), a running job's file and an ended
// job's files. A download must not write through the links nor remove them, must keep
// the running job's file and may remove the ended job's.
struct OthersStaging
{
    QStringList links;
    QString running;
    QStringList ended;

    // Makes them beside target; false when one could not be made.
    bool plant(const QString& target, const QString& outside)
    {
        const QString dead = QString::number(ChildProcess::endedProcessId());
        const QString live = QString::number(qint64(::getppid()));
        links = QStringList{target + ".zknew.zkdownload", target + "." + dead + "-1.zknew." + dead + "-2.zkdownload"};
        running = target + "." + live + "-3.zknew";
        ended = QStringList{target + "." + dead + "-4.zknew", target + "." + dead + "-5.zknew." + dead + "-6.zkdownload"};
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
        return true;
    }

    // What is not as it must be after the download (empty when all is); then removes the
    // links and the running job's file.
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
        for (const QString& name : links + QStringList{running}) {
            if (!QFile::remove(name))
                found << name + " cannot be removed";
        }
        return found.join(QStringLiteral("; "));
    }
};

#endif // OTHERSSTAGING_H
