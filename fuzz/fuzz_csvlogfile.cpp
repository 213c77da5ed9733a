// Fuzz target of the native log reader's file path: the input is written to a file and
// read from it as the program reads a log file, the lines after the head in ranges that
// the workers read from the file themselves; the package is the one a reading in order on
// one thread gives of the same file.
//   fuzz_csvlogfile <corpus folder>     (a seed corpus is in fuzz/corpus/csvlogfile)

#include "nativelogfuzz.h"

#include <QDir>
#include <QFile>

namespace {

QString g_path;

nativelogfuzz::Reading readFile(int headBytes, int blockBytes, int threads)
{
    QFile file(g_path);
    return nativelogfuzz::read(&file, headBytes, blockBytes, threads);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    logfuzz::setUp("fuzz_csvlogfile");
    // Beside the sensor database, in the run's own temporary folder.
    QDir().mkpath(Config::configLocation());
    g_path = Config::configLocation() + QStringLiteral("/fuzz.log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    {
        QFile file(g_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size) || !file.flush())
            abort();
    }
    nativelogfuzz::expectSame(readFile(1 << 30, 1 << 20, 1),
                              readFile(nativelogfuzz::headBytes(size), nativelogfuzz::blockBytes(size), 3));
    return 0;
}
