/*
 * Reads one sheet of a .xls workbook through a separate helper program. run starts the helper with
 * limits on address space, CPU time and core files plus a wall-clock deadline, and passes its
 * standard output to a callback chunk by chunk. Decoder checks that output as it arrives, as a
 * state machine that expects the magic bytes, then sheet-name records, one active-sheet record,
 * cell records and an End record, or a Failed record at any point, and it fills a
 * SpreadsheetReadResult. read wires the two together and maps how the helper ended to a message;
 * decode applies the same checks to output already collected.
 */
#include "core/XlsReaderProcess.h"

#include "core/SpreadsheetMessages.h"
#include "core/XlsStream.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTime>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace XlsReaderProcess {

namespace {

// Excel's own bounds.
constexpr quint32 kMaxRows = 1048576;
constexpr quint32 kMaxColumns = 16384;
// Each bound is checked as records arrive, before the value is decoded or stored, so the result
// never grows past what a real workbook could hold.
constexpr int kMaxCellText = 32767;
// A cell's text in UTF-8 (three bytes for each of Excel's 32,767 characters at most); a sheet name likewise
// has no reason to be long.
constexpr quint32 kMaxTextBytes = quint32(kMaxCellText) * 3;
constexpr quint32 kMaxNameBytes = 4096;
constexpr int kMaxSheets = 65535;

// The reason used whenever the stream ends early, carries bytes out of order or holds a value
// outside these bounds.
QString unexpected()
{
    return QStringLiteral("o leitor de planilhas .xls parou sem concluir a leitura");
}

// The stream checked as it arrives; the result fills as records complete. Once a rule is broken or a limit
// passed, the result holds the message and feeding stops.
class Decoder {
public:
    // limits and result are held by reference and sheetName by pointer, so all three must outlive
    // the decoder; a null sheetName selects the sheet by sheetIndex.
    Decoder(const QString& path, int sheetIndex, const QString* sheetName, const SpreadsheetLimits& limits,
            SpreadsheetReadResult& result)
        : m_path(path), m_sheetIndex(sheetIndex), m_sheetName(sheetName), m_limits(limits), m_result(result)
    {
    }

    bool feed(const QByteArray& chunk)
    {
        // After Done, any further bytes break the stream; once Broken, feeding keeps returning
        // false, so run stops the helper.
        if (m_state == State::Broken || m_state == State::Done) {
            if (!chunk.isEmpty() && m_state == State::Done)
                broken(SpreadsheetMessages::damaged(m_path, unexpected()));
            return m_state != State::Broken;
        }
        m_pending.append(chunk);
        try {
            // Records are read while whole ones are available; step returns false when it needs
            // more bytes or when the state ends.
            while (m_state != State::Broken && m_state != State::Done && step()) {
            }
        } catch (const std::bad_alloc&) {
            broken(SpreadsheetMessages::tooBig(m_path, QStringLiteral("não há memória para lê-la")));
        }
        if (m_state == State::Done && m_offset < m_pending.size())
            broken(SpreadsheetMessages::damaged(m_path, unexpected()));
        // What was read is dropped, so the pending bytes never exceed one record.
        if (m_offset > 0) {
            m_pending.remove(0, m_offset);
            m_offset = 0;
        }
        return m_state != State::Broken;
    }

    // The reader has ended: its answer must have been complete.
    void finish()
    {
        // Output that stopped before End is damaged; a Broken result keeps no table, and ok needs
        // both Done and no message.
        if (m_state != State::Done && m_state != State::Broken)
            broken(SpreadsheetMessages::damaged(m_path, unexpected()));
        if (m_state == State::Broken)
            m_result.table.clear();
        m_result.ok = m_state == State::Done && m_result.error.isEmpty();
    }

private:
    enum class State { Magic, Names, Cells, Done, Broken };

    // The first message wins, so a later generic one never hides the specific cause; the table is
    // discarded at once.
    void broken(const QString& message)
    {
        m_state = State::Broken;
        m_result.table.clear();
        if (m_result.error.isEmpty())
            m_result.error = message;
    }

    void garbage() { broken(SpreadsheetMessages::damaged(m_path, unexpected())); }

    // Bytes received but not yet consumed; every read through at, u32 or u64 must first be bounded
    // by this.
    qsizetype available() const { return m_pending.size() - m_offset; }
    const uchar* at(qsizetype i) const { return reinterpret_cast<const uchar*>(m_pending.constData()) + m_offset + i; }
    quint32 u32(qsizetype i) const
    {
        const uchar* p = at(i);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    quint64 u64(qsizetype i) const { return quint64(u32(i)) | quint64(u32(i + 4)) << 32; }

    // Reads one record when it is complete; false when more bytes are needed or the stream broke.
    bool step()
    {
        if (m_state == State::Magic) {
            if (available() < XlsStream::kMagicLength)
                return false;
            if (std::memcmp(at(0), XlsStream::kMagic, XlsStream::kMagicLength) != 0) {
                garbage();
                return false;
            }
            m_offset += XlsStream::kMagicLength;
            m_state = State::Names;
            return true;
        }
        if (available() < 1)
            return false;
        switch (*at(0)) {
        case XlsStream::SheetName: {
            if (m_state != State::Names) {
                garbage();
                return false;
            }
            // A sheet name is a tag byte, a four-byte length and that many UTF-8 bytes: "Aba1"
            // takes 1 + 4 + 4 = 9 bytes.
            if (available() < 5)
                return false;
            const quint32 n = u32(1);
            // The length is judged before waiting for the bytes, so a huge length breaks the
            // stream at once instead of making the decoder wait.
            if (n > kMaxNameBytes || m_result.sheetNames.size() >= kMaxSheets) {
                garbage();
                return false;
            }
            if (available() < 5 + qsizetype(n))
                return false;
            m_result.sheetNames.append(QString::fromUtf8(reinterpret_cast<const char*>(at(5)), qsizetype(n)));
            m_offset += 5 + qsizetype(n);
            return true;
        }
        case XlsStream::ActiveSheet: {
            if (m_state != State::Names) {
                garbage();
                return false;
            }
            if (available() < 5)
                return false;
            const quint32 index = u32(1);
            // By name, the expected index is the name's position among the names read, or -1 when
            // absent, so no index matches; by number it is sheetIndex. The helper's index must
            // equal it and name a sheet already received.
            const qsizetype expected = m_sheetName ? m_result.sheetNames.indexOf(*m_sheetName) : m_sheetIndex;
            if (qsizetype(index) != expected || qsizetype(index) >= m_result.sheetNames.size()) {
                garbage();
                return false;
            }
            m_result.sheetName = m_result.sheetNames.at(qsizetype(index));
            m_offset += 5;
            m_state = State::Cells;
            return true;
        }
        case XlsStream::Cell:
            return cell();
        case XlsStream::Failed: {
            // A Failed record is a tag byte and two four-byte values, nine bytes; failed always
            // leaves the state Broken, so reading stops.
            if (available() < 9)
                return false;
            failed(u32(1), u32(5));
            m_offset += 9;
            return false;
        }
        case XlsStream::End:
            // End is accepted only after the active sheet, with or without cells before it.
            if (m_state != State::Cells) {
                garbage();
                return false;
            }
            m_offset += 1;
            m_state = State::Done;
            return false;
        default:
            garbage();
            return false;
        }
    }

    // A cell record is a tag byte, row and column as four-byte values and a kind byte (10 bytes).
    // Then come either eight bytes for a number (18 in all), or a four-byte length and that many
    // bytes for text, dates and times (14 + n).
    bool cell()
    {
        if (m_state != State::Cells) {
            garbage();
            return false;
        }
        if (available() < 10)
            return false;
        const quint32 row = u32(1), column = u32(5);
        const uchar kind = *at(9);
        if (row >= kMaxRows || column >= kMaxColumns) {
            garbage();
            return false;
        }
        QVariant value;
        qsizetype length = 10;
        if (kind == XlsStream::Integer || kind == XlsStream::Double) {
            if (available() < 18)
                return false;
            const quint64 bits = u64(10);
            if (kind == XlsStream::Integer) {
                value = qlonglong(qint64(bits));
            } else {
                double d = 0;
                std::memcpy(&d, &bits, sizeof d);
                // Whole doubles become integers: 42.0 gives 42, while 42.5, 1e19, infinity and NaN
                // stay doubles; below 9.2e18 the conversion stays inside qlonglong's range.
                if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
                    value = qlonglong(d);
                else
                    value = d;
            }
            length = 18;
        } else if (kind >= XlsStream::Text && kind <= XlsStream::Time) {
            if (available() < 14)
                return false;
            const quint32 n = u32(10);
            // The byte length is bounded before decoding; the character count is bounded again
            // after it.
            if (n > kMaxTextBytes) {
                garbage();
                return false;
            }
            if (available() < 14 + qsizetype(n))
                return false;
            const char* text = reinterpret_cast<const char*>(at(14));
            switch (kind) {
            case XlsStream::Text: {
                const QString s = QString::fromUtf8(text, qsizetype(n));
                if (s.size() > kMaxCellText) {
                    garbage();
                    return false;
                }
                // m_text sums the characters of every text cell read so far, so the limit applies
                // to the sheet, not to one cell.
                m_text += s.size();
                if (m_text > m_limits.textCharacters) {
                    broken(SpreadsheetMessages::tooBig(
                        m_path, QStringLiteral("a planilha tem mais de %1 caracteres de texto")
                                    .arg(SpreadsheetMessages::thousands(m_limits.textCharacters))));
                    return false;
                }
                value = s;
                break;
            }
            case XlsStream::Date:
                // Text not in this form gives an invalid QDate, which is stored as the value; it
                // does not break the stream.
                value = QDate::fromString(QString::fromLatin1(text, qsizetype(n)), QStringLiteral("yyyy-MM-dd"));
                break;
            case XlsStream::DateTime:
                value = QDateTime::fromString(QString::fromLatin1(text, qsizetype(n)),
                                              QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                break;
            default:
                value = QTime::fromString(QString::fromLatin1(text, qsizetype(n)), QStringLiteral("hh:mm:ss"));
                break;
            }
            length = 14 + qsizetype(n);
        } else {
            garbage();
            return false;
        }
        // The cell is stored before the count is checked; going one past limits.cells breaks the
        // stream, which clears the table.
        m_result.table.setValue(int(row), int(column), value);
        m_offset += length;
        if (m_result.table.cellCount() > m_limits.cells) {
            broken(SpreadsheetMessages::tooBig(m_path, QStringLiteral("a planilha tem mais de %1 células")
                                                           .arg(SpreadsheetMessages::thousands(m_limits.cells))));
            return false;
        }
        return true;
    }

    // The reader could not read the workbook: the same sentences as every other spreadsheet.
    void failed(quint32 failure, quint32 detail)
    {
        using namespace SpreadsheetMessages;
        // Maps the helper's failure code to the sentences every spreadsheet reader uses. Only
        // OpenFailed, NoSheetNumber and CellUnreadable use detail, and an unknown code counts as
        // garbage.
        switch (failure) {
        case XlsStream::OpenFailed:
            broken(damaged(m_path, QStringLiteral("erro %1 do leitor de planilhas").arg(qint32(detail))));
            break;
        case XlsStream::NotAWorkbook:
            broken(damaged(m_path, QStringLiteral("não há pasta de trabalho no arquivo; ele pode estar protegido "
                                                  "por senha")));
            break;
        case XlsStream::UnsupportedCharset:
            broken(damaged(m_path, QStringLiteral("conjunto de caracteres não suportado")));
            break;
        case XlsStream::Password:
            broken(passwordProtected(m_path));
            break;
        case XlsStream::SheetCount:
            broken(damaged(m_path, QStringLiteral("não foi possível contar as abas")));
            break;
        case XlsStream::SheetNameUnreadable:
            broken(damaged(m_path, QStringLiteral("nome de aba ilegível")));
            break;
        case XlsStream::NoSheetNamed:
            // NoSheetNamed can only fit a request by name; for one by index it counts as an
            // out-of-order stream.
            broken(m_sheetName ? noSheetNamed(m_path, *m_sheetName) : damaged(m_path, unexpected()));
            break;
        case XlsStream::NoSheetNumber:
            // detail is clamped to kMaxSheets so its conversion to int stays in range.
            broken(missingSheet(m_path, int(std::min<quint32>(detail, kMaxSheets)), m_sheetIndex));
            break;
        case XlsStream::SheetUnreadable:
            broken(damaged(m_path, QStringLiteral("aba ilegível")));
            break;
        case XlsStream::Dimensions:
            broken(damaged(m_path, QStringLiteral("dimensões ilegíveis")));
            break;
        case XlsStream::CellUnreadable:
            // detail is a zero-based row shown one-based; it is widened first, so 4294967295 gives
            // 4294967296 instead of wrapping to 0.
            broken(damaged(m_path, QStringLiteral("célula ilegível na linha %1").arg(qulonglong(detail) + 1)));
            break;
        case XlsStream::OutOfMemory:
            broken(tooBig(m_path, QStringLiteral("não há memória para lê-la")));
            break;
        default:
            garbage();
            break;
        }
    }

    const QString m_path;
    const int m_sheetIndex;
    const QString* m_sheetName;
    const SpreadsheetLimits& m_limits;
    SpreadsheetReadResult& m_result;
    State m_state = State::Magic;
    QByteArray m_pending;
    // Index of the first unread byte of m_pending; zero again after each feed.
    qsizetype m_offset = 0;
    qint64 m_text = 0;
};

} // namespace

QString program() { return programNextTo(QCoreApplication::applicationDirPath()); }

// Prefers the helper installed beside the given folder, then the build-tree path when that is
// compiled in; an empty result makes read report the helper as missing.
QString programNextTo(const QString& folder)
{
    const QString installed = QDir(folder).filePath(QLatin1String(kProgramName));
    if (QFileInfo(installed).isExecutable())
        return installed;
#ifdef TELVA_XLS_READER_BUILD_PATH
    const QString built = QStringLiteral(TELVA_XLS_READER_BUILD_PATH);
    if (QFileInfo(built).isExecutable())
        return built;
#endif
    return {};
}

Run run(const QString& program, const QStringList& arguments, int seconds, qint64 memoryBytes,
        const std::function<bool(const QByteArray& chunk)>& onOutput)
{
    Run result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // No input, and standard error goes to the null device: only standard output is read.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child before the helper starts: only calls that are safe between fork and exec.
    process.setChildProcessModifier([seconds, memoryBytes] {
        // memoryBytes of zero or less leaves the address space unlimited. The CPU limit's soft
        // value is `seconds` and the hard value one more, so the helper is signalled first and
        // ended a second later.
        rlimit r{};
        if (memoryBytes > 0) {
            r.rlim_cur = r.rlim_max = rlim_t(memoryBytes);
            setrlimit(RLIMIT_AS, &r);
        }
        r.rlim_cur = rlim_t(seconds);
        r.rlim_max = rlim_t(seconds) + 1;
        setrlimit(RLIMIT_CPU, &r);
        r.rlim_cur = r.rlim_max = 0;
        setrlimit(RLIMIT_CORE, &r);   // a crash of the helper leaves no core file behind
    });
    process.start(QIODevice::ReadOnly);
    // Waits up to ten seconds for the start; a helper that does not start in time is reported as
    // NotStarted.
    if (!process.waitForStarted(10000)) {
        result.outcome = Run::Outcome::NotStarted;
        return result;
    }
    // Kills the helper and waits up to five seconds for it to go, then returns the result with the
    // given outcome.
    auto stop = [&](Run::Outcome outcome) {
        process.kill();
        process.waitForFinished(5000);
        result.outcome = outcome;
        return result;
    };
    QElapsedTimer clock;
    clock.start();
    // A wall-clock deadline of the same seconds as the CPU limit, which also catches a helper that
    // waits rather than computes.
    const qint64 deadline = qint64(seconds) * 1000;
    for (;;) {
        const QByteArray chunk = process.readAllStandardOutput();
        // A callback returning false, as Decoder::feed does once broken, kills the helper at once
        // with outcome Stopped.
        if (!chunk.isEmpty() && !onOutput(chunk))
            return stop(Run::Outcome::Stopped);
        if (process.state() == QProcess::NotRunning)
            break;
        const qint64 left = deadline - clock.elapsed();
        if (left <= 0)
            return stop(Run::Outcome::TimedOut);
        // Each wait lasts at most 250 ms, so the deadline is checked at least four times a second.
        const int wait = int(std::min<qint64>(left, 250));
        // A helper that closed its output without ending is waited for, not polled.
        if (!process.waitForReadyRead(wait) && process.state() != QProcess::NotRunning)
            process.waitForFinished(wait);
    }
    result.exitCode = process.exitCode();
    // A helper killed by a signal, including the CPU limit's, is Crashed; a normal end is Finished
    // whatever its exit code.
    result.outcome = process.exitStatus() == QProcess::CrashExit ? Run::Outcome::Crashed : Run::Outcome::Finished;
    return result;
}

SpreadsheetReadResult decode(const QByteArray& output, const QString& path, int sheetIndex, const QString* sheetName,
                             const SpreadsheetLimits& limits)
{
    SpreadsheetReadResult result;
    Decoder decoder(path, sheetIndex, sheetName, limits, result);
    decoder.feed(output);
    decoder.finish();
    return result;
}

SpreadsheetReadResult read(const QString& readerProgram, const QString& path, int sheetIndex,
                           const QString* sheetName, const SpreadsheetLimits& limits)
{
    SpreadsheetReadResult result;
    const QString shown = QDir::toNativeSeparators(path);
    if (readerProgram.isEmpty()) {
        result.error = QStringLiteral("A planilha \"%1\" não pode ser lida: o leitor de planilhas .xls (%2) não foi "
                                      "encontrado junto ao programa. Reinstale o Telva ou salve a planilha como .xlsx.")
                           .arg(shown, QLatin1String(kProgramName));
        return result;
    }
    // The helper is told the sheet either by --name or by --index, matching how the decoder will
    // check the active-sheet record.
    const QStringList arguments = sheetName
        ? QStringList{path, QStringLiteral("--name"), *sheetName}
        : QStringList{path, QStringLiteral("--index"), QString::number(sheetIndex)};
    // The decoder is fed as output arrives, so a broken stream or a passed limit stops the helper
    // before it finishes.
    Decoder decoder(path, sheetIndex, sheetName, limits, result);
    const Run run = XlsReaderProcess::run(readerProgram, arguments, limits.xlsSeconds, limits.xlsMemoryBytes,
                                          [&](const QByteArray& chunk) { return decoder.feed(chunk); });
    switch (run.outcome) {
    case Run::Outcome::Finished:
        // A non-zero exit falls through to the generic damaged message below, even when the
        // decoder held a complete stream.
        if (run.exitCode == 0) {
            decoder.finish();
            return result;
        }
        break;
    case Run::Outcome::Stopped:
        decoder.finish();   // the decoder already holds the message
        return result;
    case Run::Outcome::NotStarted:
        result = {};
        result.error = QStringLiteral("A planilha \"%1\" não pode ser lida: não foi possível iniciar o leitor de "
                                      "planilhas .xls (%2).")
                           .arg(shown, QDir::toNativeSeparators(readerProgram));
        return result;
    case Run::Outcome::TimedOut: {
        SpreadsheetReadResult late;
        late.sheetNames = result.sheetNames;
        late.error = QStringLiteral("A planilha \"%1\" não pode ser lida: a leitura passou de %2 segundos e foi "
                                    "interrompida.")
                         .arg(shown)
                         .arg(limits.xlsSeconds);
        return late;
    }
    case Run::Outcome::Crashed:
        break;
    }
    // A crash or a non-zero exit keeps only the sheet names and reports the workbook as damaged.
    SpreadsheetReadResult crashed;
    crashed.sheetNames = result.sheetNames;
    crashed.error = SpreadsheetMessages::damaged(path, unexpected());
    return crashed;
}

} // namespace XlsReaderProcess
