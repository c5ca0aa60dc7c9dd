#pragma once
// What the benchmarks' seeded databases share: the SISBOV number of an animal written inside an engine block,
// the seeded database built once in the system's temporary folder and copied for each run, and a program
// started on such a copy.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "TestDatabase.h"
#include "data/FbConnection.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

namespace BancoModelo {

// Lines of an engine block that put into `nro` the number of animal `i`: the 14 digits base + i followed by
// their check digit (weights 7..2, 9..2 from the first digit). The block declares b, t, k, s, d and nro.
inline QString psqlNumero(qlonglong base14)
{
    return QString("    b = %1 + i;\n"
                   "    t = b; k = 14; s = 0;\n"
                   "    while (k > 0) do begin\n"
                   "      s = s + mod(t, 10) * iif(k <= 6, 8 - k, 16 - k);\n"
                   "      t = t / 10; k = k - 1;\n"
                   "    end\n"
                   "    d = 11 - mod(s, 11);\n"
                   "    if (d >= 10) then d = 0;\n"
                   "    nro = b * 10 + d;\n")
        .arg(base14);
}

// A copy at `destino` of the database `preencher` fills; the filled database is kept in the temporary folder
// under `nome` (one per version of the schema) and made only the first time.
inline QString copia(const QString& nome, const std::function<void(FbConnection&)>& preencher, const QString& destino)
{
    const QString modelo =
        QDir::tempPath() + "/telva-bench-" + nome + "-" + QFileInfo(TestDatabase::templatePath()).baseName() + ".fdb";
    if (!QFile::exists(modelo)) {
        TestDatabase db;
        preencher(db.conn());
        // Fresh selectivity figures, as a database that has lived (or been restored) has them.
        for (const QVariantList& r : db.conn().rows("select rdb$index_name from rdb$indices where rdb$system_flag = 0"))
            db.conn().execute("set statistics index " + r.at(0).toString().trimmed());
        const QString feito = db.path();
        db.conn().close();
        QFile::copy(feito, modelo + ".tmp");
        QFile::rename(modelo + ".tmp", modelo);
    }
    QFile::remove(destino);
    QFile::copy(modelo, destino);
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return destino;
}

// The program on a copy of a seeded database, made the first time it is asked for and kept in `p` for the run.
inline ProgramFixture& programa(std::unique_ptr<ProgramFixture>& p, const std::function<void(const QString&)>& copiar)
{
    if (!p) {
        p = std::make_unique<ProgramFixture>(false);
        copiar(p->pasta() + "/Banco/Banco.fdb");
        p->conectar();
    }
    return *p;
}

// What a benchmark program on a seeded database does: the benchmarks under an application object, the program
// `p` closed before that object goes.
inline int rodar(int argc, char** argv, std::unique_ptr<ProgramFixture>& p)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = rodarBenchmarks(argc, argv);
    p.reset();   // the database goes before the application object
    return rc;
}

} // namespace BancoModelo
