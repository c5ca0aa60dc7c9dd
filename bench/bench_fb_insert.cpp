// 100,000 rows inserted in one transaction through one prepared statement and read back: through the
// program's data layer, through the engine's client API directly (the floor: no conversions, no names),
// and by the engine's own command-line tool (isql-fb) parsing a script of separate statements.
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <cstring>
#include <vector>

// Each benchmark writes and then reads back this many rows, so the three timings cover the same
// work.
static const int kRows = 100000;
// The table's seventh column, id_coleta (index 6), is the one each benchmark sums on read-back.
// The text carries no terminator: the isql script appends ";" itself.
static const char* kTable =
    "create table animais_bench (nro_sisbov bigint not null primary key, manejo varchar(6), "
    "data_nasc date, raca char(2), sexo varchar(5), peso numeric(15,2), id_coleta integer)";

// Builds one literal insert statement for the isql script, with the same values the other two
// benchmarks bind. For i = 7 it gives 105000000000007, '000007', '2020-01-08', 'NE', 'Macho',
// 203.50, 7.
static QString rowSql(int i)
{
    const qlonglong n = 105000000000000LL + i;
    // Birth dates cycle over 700 days from 2020-01-01, so i = 700 repeats the date of i = 0.
    const QDate d = QDate(2020, 1, 1).addDays(i % 700);
    return QString("insert into animais_bench values (%1, '%2', '%3', 'NE', '%4', %5, %6);")
        .arg(n)
        .arg(i % 1000000, 6, 10, QChar('0'))
        .arg(d.toString("yyyy-MM-dd"))
        .arg(i % 2 ? "Macho" : "Fêmea")
        .arg(QString::number(200 + (i % 300) * 0.5, 'f', 2))
        .arg(i % 50);
}

// Each iteration times a full cycle on a new database file: database and table creation, the
// inserts with their commit, and a read of every row.
static void BM_Layer(benchmark::State& state)
{
    for (auto _ : state) {
        // The directory and the database file inside it are deleted when the iteration ends, so no
        // data carries over between iterations.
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
            // Prepared once and re-executed for each row, with only the bound values changing.
            FbStatement st(c, "insert into animais_bench values (:n, :m, :d, :r, :s, :p, :c)");
            for (int i = 0; i < kRows; ++i) {
                st.setParam("n", qlonglong(105000000000000LL + i));
                st.setParam("m", QString("%1").arg(i % 1000000, 6, 10, QChar('0')));
                st.setParam("d", QDate(2020, 1, 1).addDays(i % 700));
                st.setParam("r", "NE");
                st.setParam("s", i % 2 ? "Macho" : "Fêmea");
                // Passed as a double from 200.0 to 349.5, which the layer must convert to the
                // column's NUMERIC(15,2).
                st.setParam("p", 200 + (i % 300) * 0.5);
                st.setParam("c", i % 50);
                st.execute();
            }
            tx.commit();
        }
        // Summing id_coleta from every fetched row, and passing the sum to DoNotOptimize, keeps
        // the read from being optimised away.
        qint64 sum = 0;
        FbStatement rd(c, "select * from animais_bench");
        rd.query([&](QVariantList& row) {
            sum += row[6].toInt();
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
}

// The same prepared insert written on the client API: values put straight into the engine's message buffer.
static void BM_ClientApi(benchmark::State& state)
{
    using namespace Firebird;
    // The master and util interfaces are fetched once, outside the timed loop. util is also used
    // to encode the dates.
    IMaster* master = fb_get_master_interface();
    IUtil* util = master->getUtilInterface();
    for (auto _ : state) {
        QTemporaryDir dir;
        const QByteArray path = (dir.path() + "/c.fdb").toLocal8Bit();
        // The wrapper turns any failing call into an exception rather than a status the code would
        // have to check. It is disposed at the end of the iteration.
        ThrowStatusWrapper st(master->getStatus());
        IProvider* prov = master->getDispatcher();
        // Same settings as the isql create script (page size 4096, dialect 3, character set NONE),
        // so both databases start alike.
        IXpbBuilder* dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&st, isc_dpb_page_size, 4096);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertString(&st, isc_dpb_set_db_charset, "NONE");
        IAttachment* att = prov->createDatabase(&st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        ITransaction* tra = att->startTransaction(&st, 0, nullptr);
        // The table is created in its own transaction and committed before the insert's
        // transaction starts.
        att->execute(&st, tra, 0, kTable, 3, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&st);

        tra = att->startTransaction(&st, 0, nullptr);
        IStatement* ins = att->prepare(&st, tra, 0, "insert into animais_bench values (?, ?, ?, ?, ?, ?, ?)", 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = ins->getInputMetadata(&st);
        // One zero-filled buffer is reused for every row. Only the value slots are rewritten on
        // each pass.
        std::vector<unsigned char> buf(in->getMessageLength(&st), 0);
        unsigned off[7];
        // Offsets are read once. The null indicators are set to 0, meaning not null, once for all
        // seven columns, because every row fills every column.
        for (unsigned i = 0; i < 7; ++i) {
            off[i] = in->getOffset(&st, i);
            *reinterpret_cast<short*>(&buf[in->getNullOffset(&st, i)]) = 0;
        }
        // A VARCHAR slot holds a 2-byte length followed by the bytes. n must not exceed the
        // declared length, which is 6 for manejo and 5 for sexo.
        auto varchar = [&](unsigned at, const char* text, unsigned short n) {
            memcpy(&buf[at], &n, 2);
            memcpy(&buf[at + 2], text, n);
        };
        const QDate base(2020, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            const qint64 n = 105000000000000LL + i;
            memcpy(&buf[off[0]], &n, 8);
            char manejo[7];
            // The 7-byte buffer holds six zero-padded digits plus the terminator, matching the
            // QString format in rowSql.
            snprintf(manejo, sizeof manejo, "%06d", i % 1000000);
            varchar(off[1], manejo, 6);
            const QDate d = base.addDays(i % 700);
            const ISC_DATE data = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            memcpy(&buf[off[2]], &data, 4);
            // The CHAR(2) slot is fixed width, so it takes the two bytes with no length prefix.
            memcpy(&buf[off[3]], "NE", 2);
            if (i % 2)
                varchar(off[4], "Macho", 5);
            else
                varchar(off[4], "F\xEAmea", 5);   // Windows-1252, as the database keeps it
            // The scaled integer has two implied decimals. For i = 7 it is 20000 + 7 * 50 = 20350,
            // stored as 203.50.
            const qint64 peso = 20000 + (i % 300) * 50;   // 200 + (i % 300) * 0.5 as NUMERIC(15,2)
            memcpy(&buf[off[5]], &peso, 8);
            const int coleta = i % 50;
            memcpy(&buf[off[6]], &coleta, 4);
            ins->execute(&st, tra, in, buf.data(), nullptr, nullptr);
        }
        in->release();
        ins->free(&st);
        tra->commit(&st);

        tra = att->startTransaction(&st, 0, nullptr);
        IStatement* sel = att->prepare(&st, tra, 0, "select * from animais_bench", 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* out = sel->getOutputMetadata(&st);
        std::vector<unsigned char> row(out->getMessageLength(&st));
        // Only column 6's offset is needed, since that is the only value read from each fetched
        // row.
        const unsigned colOff = out->getOffset(&st, 6);
        IResultSet* rs = sel->openCursor(&st, tra, nullptr, nullptr, out, 0);
        qint64 sum = 0;
        // fetchNext reports RESULT_OK while rows remain, and any other result ends the loop.
        while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK) {
            int v;
            memcpy(&v, &row[colOff], 4);
            sum += v;
        }
        rs->close(&st);
        out->release();
        sel->free(&st);
        tra->commit(&st);
        // The attachment is detached, and the provider and status released, on every iteration,
        // because each iteration creates its own database.
        att->detach(&st);
        prov->release();
        st.dispose();
        benchmark::DoNotOptimize(sum);
    }
}

// The script is written once, before the timed loop, so only the two isql runs are timed.
static void BM_IsqlFb(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString script = dir.path() + "/in.sql";
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        // Latin-1 writes "ê" as one byte, matching the client benchmark's bytes and the script's
        // "set names none".
        out.setEncoding(QStringConverter::Latin1);
        out << "set names none;\n" << kTable << ";\ncommit;\n";
        for (int i = 0; i < kRows; ++i)
            out << rowSql(i) << '\n';
        // The select's output goes to the null device, but isql still fetches and prints every
        // row.
        out << "commit;\nset heading off;\nselect * from animais_bench;\n";
    }
    for (auto _ : state) {
        const QString db = dir.path() + "/i.fdb";
        // The previous iteration's database is removed so the create script can make the file
        // anew.
        QFile::remove(db);
        QFile c(dir.path() + "/create.sql");
        c.open(QIODevice::WriteOnly);
        c.write(QString("create database '%1' user 'SYSDBA' page_size 4096 default character set NONE;\n").arg(db).toUtf8());
        c.close();
        // Blocks until the create run ends, so the script run below finds the database.
        QProcess::execute("isql-fb", {"-q", "-i", c.fileName()});
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start("isql-fb", {"-q", "-user", "SYSDBA", "-i", script, db});
        // -1 means no timeout, since the whole script must finish inside the timed iteration.
        p.waitForFinished(-1);
    }
}

// Real time is measured because much of the work happens in the database engine and, for isql, in
// a child process, which the benchmark's CPU time would not count.
BENCHMARK(BM_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ClientApi)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_IsqlFb)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
