// The Lua app list on a transmitter volume: the up-to-date check of every app (the SHA-1
// of each app's main file against the catalogue) beside `sha1sum` of the same files, and
// the time until a catalogue of many apps is shown in the app list.
//
//   xvfb-run -a build/benchmarks/bench_appcheck [APPS] [KB]
//
// Defaults: 500 apps with a main file of 64 KB each on a volume in a temporary folder.
// The catalogue comes from the tests' local HTTP server. Each timing is the best of five
// runs with warm file caches, the two checks taking turns. Exit status 1 when a check
// gave a wrong answer.

#include "appslistdelegate.h"
#include "appslistmodel.h"
#include "benchclock.h"
#include "config.h"
#include "testhttpserver.h"
#include "updatessource.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

bool waitFor(const std::function<bool()>& done, double seconds)
{
    const double end = bench::wallSeconds() + seconds;
    while (!done()) {
        if (bench::wallSeconds() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::dropMessages);
    const int apps = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    const int kilobytes = argc > 2 ? QByteArray(argv[2]).toInt() : 64;

    QTemporaryDir volume;
    TestHttpServer server;
    if (!volume.isValid() || !server.start())
        return 1;
    Config::getInstance()->updateServer = server.baseUrl();
    QDir().mkpath(volume.path() + "/Apps");

    // Every app installed; every third one differs from its catalogue entry.
    QStringList entries;
    QStringList paths;
    QRandomGenerator random(7);
    int expectedCurrent = 0;
    for (int i = 0; i < apps; ++i) {
        QByteArray content(kilobytes * 1024, Qt::Uninitialized);
        for (char& c : content)
            c = char(random.bounded(256));
        const QString destination = QStringLiteral("Apps/app%1.lua").arg(i, 4, 10, QLatin1Char('0'));
        const QString path = volume.path() + "/" + destination;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
            return 1;
        paths.append(path);
        const bool current = i % 3 != 0;
        expectedCurrent += current ? 1 : 0;
        const QByteArray hashed = current ? content : content + "x";
        entries.append(QStringLiteral("{\"name\": {\"en\": \"App %1\"}, \"version\": \"1.0\", \"releaseDate\": "
                                      "\"2024-05-01\", \"author\": \"Bench\", \"hw\": [673], \"files\": [{\"url\": "
                                      "\"%2/srv/%1\", \"hash\": \"%3\", \"size\": %4, \"destination\": \"%5\"}]}")
                           .arg(i)
                           .arg(server.baseUrl(),
                                QString::fromLatin1(QCryptographicHash::hash(hashed, QCryptographicHash::Sha1).toHex()))
                           .arg(content.size())
                           .arg(destination));
    }
    server.setBody("/files/update-corvo/apps.json",
                   QStringLiteral("{\"applications\": [%1]}").arg(entries.join(',')).toUtf8());

    // Shown: from the page asking for the list until every row is in and painted.
    AppsListModel model;
    model.setRootPath(volume.path());
    AppsSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QListView view;
    view.setModel(&proxy);
    view.setItemDelegate(new AppsListDelegate(&view));
    view.resize(500, 700);
    view.show();
    waitFor([&]() { return view.isVisible(); }, 5);
    const double shownStart = bench::wallSeconds();
    model.setCustomAppSources({});
    if (!waitFor([&]() { return model.rowCount() == apps; }, 30))
        return 1;
    view.viewport()->repaint();
    const double shown = bench::wallSeconds() - shownStart;

    double bestModel = 1e9;
    double bestTool = 1e9;
    {
        QProcess warm; // warms the caches
        warm.setStandardOutputFile(QProcess::nullDevice());
        warm.start(QStringLiteral("sha1sum"), paths);
        warm.waitForFinished(120000);
    }
    for (int round = 0; round < 5; ++round) {
        QProcess tool;
        tool.setStandardOutputFile(QProcess::nullDevice());
        double start = bench::wallSeconds();
        tool.start(QStringLiteral("sha1sum"), paths);
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
            return 1;
        bestTool = std::min(bestTool, bench::wallSeconds() - start);

        model.setRootPath(volume.path()); // forget the worked-out states
        start = bench::wallSeconds();
        int current = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            current += model.index(row).data(AppsListModel::UpToDateRole).toBool() ? 1 : 0;
        bestModel = std::min(bestModel, bench::wallSeconds() - start);
        if (current != expectedCurrent)
            return 1;
    }

    // Painting the list again asks the worked-out states only.
    double start = bench::wallSeconds();
    for (int i = 0; i < 10; ++i)
        view.viewport()->repaint();
    const double repaint = (bench::wallSeconds() - start) / 10;

    std::printf("apps: %d, main file %d KB each (%.1f MB)\n", apps, kilobytes, apps * kilobytes / 1024.0);
    std::printf("up-to-date check (model): %.3f s\n", bestModel);
    std::printf("sha1sum of the same files: %.3f s\n", bestTool);
    std::printf("ratio: %.2f x\n", bestModel / bestTool);
    std::printf("catalogue fetched, read and shown: %.3f s\n", shown);
    std::printf("repaint of the shown list: %.4f s\n", repaint);
    return 0;
}
