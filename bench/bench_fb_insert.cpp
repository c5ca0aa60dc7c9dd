// 100,000 rows inserted in one transaction through one prepared statement and read back, next to the
// same work done by the engine's own command-line tool (isql-fb) on a script this program writes.
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>

static const int kRows = 100000;
static const char* kTable =
    "create table animais_bench (nro_sisbov bigint not null primary key, manejo varchar(6), "
    "data_nasc date, raca char(2), sexo varchar(5), peso numeric(15,2), id_coleta integer)";

static QString rowSql(int i)
{
    const qlonglong n = 105000000000000LL + i;
    const QDate d = QDate(2020, 1, 1).addDays(i % 700);
    return QString("insert into animais_bench values (%1, '%2', '%3', 'NE', '%4', %5, %6);")
        .arg(n)
        .arg(i % 1000000, 6, 10, QChar('0'))
        .arg(d.toString("yyyy-MM-dd"))
        .arg(i % 2 ? "Macho" : "Fêmea")
        .arg(QString::number(200 + (i % 300) * 0.5, 'f', 2))
        .arg(i % 50);
}

static void BM_Layer(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        ConnectionParams p;
        p.database = dir.path() + "/b.fdb";
        FbConnection::createDatabase(p);
        FbConnection c;
        c.setParams(p);
        c.open();
        c.execute(kTable);
        {
            Transaction tx(c);
            FbStatement st(c, "insert into animais_bench values (:n, :m, :d, :r, :s, :p, :c)");
            for (int i = 0; i < kRows; ++i) {
                st.setParam("n", qlonglong(105000000000000LL + i));
                st.setParam("m", QString("%1").arg(i % 1000000, 6, 10, QChar('0')));
                st.setParam("d", QDate(2020, 1, 1).addDays(i % 700));
                st.setParam("r", "NE");
                st.setParam("s", i % 2 ? "Macho" : "Fêmea");
                st.setParam("p", 200 + (i % 300) * 0.5);
                st.setParam("c", i % 50);
                st.execute();
            }
            tx.commit();
        }
        qint64 sum = 0;
        FbStatement rd(c, "select * from animais_bench");
        rd.query([&](QVariantList& row) {
            sum += row[6].toInt();
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
}

static void BM_IsqlFb(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString script = dir.path() + "/in.sql";
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        out.setEncoding(QStringConverter::Latin1);
        out << "set names none;\n" << kTable << ";\ncommit;\n";
        for (int i = 0; i < kRows; ++i)
            out << rowSql(i) << '\n';
        out << "commit;\nset heading off;\nselect * from animais_bench;\n";
    }
    for (auto _ : state) {
        const QString db = dir.path() + "/i.fdb";
        QFile::remove(db);
        QFile c(dir.path() + "/create.sql");
        c.open(QIODevice::WriteOnly);
        c.write(QString("create database '%1' user 'SYSDBA' page_size 4096 default character set NONE;\n").arg(db).toUtf8());
        c.close();
        QProcess::execute("isql-fb", {"-q", "-i", c.fileName()});
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start("isql-fb", {"-q", "-user", "SYSDBA", "-i", script, db});
        p.waitForFinished(-1);
    }
}

BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlFb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
