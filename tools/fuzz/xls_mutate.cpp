// The .xls path end to end, through the reader process: a simple mutation loop over a sound workbook (the
// reader is a process of its own, so each run costs a fork and libFuzzer's in-process loop does not fit).
// The program's side must turn every outcome into a result; workbooks that crash or stall the reader are
// kept in the output folder.
//
//   xls_mutate SEED.xls OUTPUT_FOLDER RUNS [RANDOM_SEED]
#include "FuzzSupport.h"
#include "core/SpreadsheetReader.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <array>
#include <random>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SEED.xls OUTPUT_FOLDER RUNS [RANDOM_SEED]\n", argv[0]);
        return 2;
    }
    FuzzSupport::startApplication();
    QFile seedFile(QString::fromLocal8Bit(argv[1]));
    if (!seedFile.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray seed = seedFile.readAll();
    const QDir output(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(output.path());
    const long runs = std::strtol(argv[3], nullptr, 10);
    std::mt19937 random(argc > 4 ? unsigned(std::strtoul(argv[4], nullptr, 10)) : 1u);

    SpreadsheetLimits limits;
    limits.xlsSeconds = 5;
    limits.xlsMemoryBytes = 0;   // a reader built with the address sanitizer needs more address space than 1 GB
    long read = 0, refused = 0, stopped = 0, late = 0;
    for (long run = 0; run < runs; ++run) {
        QByteArray bytes = seed;
        const int changes = std::array{1, 2, 4, 8, 13, 32}[random() % 6];
        for (int i = 0; i < changes; ++i) {
            // Mostly past the file's header, where the workbook's records are.
            const qsizetype at = random() % 10 ? 512 + qsizetype(random() % quint32(bytes.size() - 512))
                                               : qsizetype(random() % quint32(bytes.size()));
            switch (random() % 3) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes[at] = char(bytes[at] ^ (1 << (random() % 8))); break;
            default: bytes[at] = std::array{'\0', '\xff', '\x7f', '\x80'}[random() % 4]; break;
            }
        }
        const SpreadsheetReadResult r = SpreadsheetReader::read(FuzzSupport::scratch(bytes, ".xls"), 0, limits);
        if (r.ok != r.error.isEmpty() || (!r.ok && r.table.cellCount() != 0))
            std::abort();
        if (r.ok) {
            ++read;
            continue;
        }
        ++refused;
        const bool crashed = r.error.contains(QStringLiteral("parou sem concluir"));
        const bool timedOut = r.error.contains(QStringLiteral("passou de"));
        stopped += crashed;
        late += timedOut;
        if (crashed || timedOut) {
            QFile kept(output.filePath(QStringLiteral("%1_%2.xls").arg(crashed ? "parou" : "demorou").arg(run)));
            if (kept.open(QIODevice::WriteOnly))
                kept.write(bytes);
        }
    }
    std::printf("runs %ld: read %ld, refused %ld (reader stopped %ld, timed out %ld)\n", runs, read, refused, stopped,
                late);
    return 0;
}
