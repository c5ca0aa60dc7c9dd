/*
 * Makes the program's database backups and restores them. gerar has the engine's backup service
 * write a .fbk, then compactar packs it into a one-entry ZIP written under a temporary name and
 * renamed into place. extrair takes the .fbk back out of a ZIP after checking every entry name,
 * the declared size, encryption and free disk space. restaurarAoLado rebuilds a database beside
 * the live one, under a partial name that is renamed only when the restore is complete; that path
 * then feeds trocar, which swaps it in for the live file and keeps the old one as "<path>old_<n>".
 * restosDeRestauracao finds what an interrupted swap left, and passo turns engine report lines
 * into steps for the user.
 */
#include "BackupBanco.h"
#include "ServicoFirebird.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>
#include <zip.h>

namespace BackupBanco {

namespace {

// Deflate's fastest level: measured on a backup of 500,000 animals (110 MB) it packs in a quarter of the
// default level's time, to 18 MB instead of 13 MB; the backup's wait matters more than the ZIP's size.
constexpr int kNivelCompressao = 1;

// A restore is rebuilt under the first name and takes the second only once complete.
const QString kSufixoParcial = QStringLiteral(".restaurando.parcial");
const QString kSufixoRestaurado = QStringLiteral(".restaurando");

// Paths shown in messages or logged use the platform's separators, so the user sees the form the
// system itself uses.
QString caminhoLocal(const QString& p) { return QDir::toNativeSeparators(p); }

// Text of an error libzip has already filled in, decoded with the local 8-bit encoding.
QString erroZip(zip_error_t* e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

// For zip_open failures, where libzip hands back only an integer code: the code is wrapped in a
// temporary error structure to get its text, and the structure is released before returning.
QString erroZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString s = erroZip(&e);
    zip_error_fini(&e);
    return s;
}

// Deleter for Zip: zip_discard closes without writing anything, so an archive abandoned by an
// exception leaves no output. A successful write calls zip_close itself and then releases the
// pointer.
struct FecharZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, FecharZip>;

} // namespace

// Refuses, for example, "a/b.fbk", "a\b.fbk", "C:x", ".", "..", an empty name, a name over 255
// characters, and any name holding a character below 0x20 or DEL. Both slash and backslash count
// as separators, so a name is checked the same way whichever platform made the ZIP.
bool nomeSimples(const QString& nome)
{
    if (nome.isEmpty() || nome.size() > 255 || nome == "." || nome == "..")
        return false;
    for (const QChar ch : nome)
        if (ch == '/' || ch == '\\' || ch == ':' || ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            return false;
    return true;
}

// Day, month and year, then hour, minute and second, joined only by dashes and underscores, so the
// result holds no colon or slash and can stand as a file name.
QString nomeBackup(const QDateTime& momento) { return "Backup_" + momento.toString("dd-MM-yyyy__hh-mm-ss"); }

// Tries the patterns in order and returns the text of the first one that matches. Where the
// pattern captures a name, such as a table or an index, that name goes in place of %1: "restoring
// data for table ANIMAIS" becomes "Restaurando a tabela ANIMAIS". A line that matches no pattern
// gives an empty string.
QString passo(const QString& linha)
{
    // The table is static, so its regular expressions are built once, on the first call, and
    // shared by every later call.
    static const struct {
        QRegularExpression padrao;
        const char* texto;
    } passos[] = {
        {QRegularExpression(R"(writing data for table (\S+))"), "Copiando a tabela %1"},
        {QRegularExpression(R"(restoring data for table (\S+))"), "Restaurando a tabela %1"},
        {QRegularExpression(R"((?:restoring|creating|activating and creating deferred) index (\S+))"),
         "Recriando o índice %1"},
        {QRegularExpression(R"(closing file, committing, and finishing)"), "Finalizando a cópia de segurança"},
        {QRegularExpression(R"(finishing, closing, and going home)"), "Finalizando a restauração"},
    };
    for (const auto& p : passos) {
        const QRegularExpressionMatch m = p.padrao.match(linha);
        // The two finishing patterns have no capture group, so lastCapturedIndex is 0 for them and
        // their text is used as it stands, with no argument.
        if (m.hasMatch())
            return m.lastCapturedIndex() >= 1 ? QString::fromUtf8(p.texto).arg(m.captured(1))
                                              : QString::fromUtf8(p.texto);
    }
    return {};
}

// Adapts aviso to the service's line callback, so only the lines passo recognizes reach the user.
// A null aviso gives an empty callback, not a wrapper that would filter every line and then drop
// it.
static ServicoFirebird::Linha linhasComoPassos(const Aviso& aviso)
{
    if (!aviso)
        return {};
    // The lambda captures its own copy of aviso, so it stays callable after this function has
    // returned.
    return [aviso](const QString& linha) {
        const QString p = passo(linha);
        if (!p.isEmpty())
            aviso(p);
    };
}

// Writes to arquivoZip + ".gravando" first, so a ZIP already at the target name is replaced only
// once the new one is complete. Every failure goes through falha, which removes the temporary file
// and builds the DbError carrying libzip's reason.
void compactar(const QString& arquivo, const QString& arquivoZip, const QString& nomeEntrada)
{
    const QString temporario = arquivoZip + ".gravando";
    // Clears anything left at the temporary name by an earlier attempt before the archive is
    // opened there.
    QFile::remove(temporario);
    auto falha = [&](const QString& motivo) {
        QFile::remove(temporario);
        return DbError(QStringLiteral("Não foi possível gravar o arquivo ZIP \"%1\".").arg(caminhoLocal(arquivoZip)),
                       motivo);
    };
    int codigo = 0;
    Zip z(zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!z)
        throw falha(erroZip(codigo));
    // Start 0 and length 0 take the whole file. libzip reads the source only when the archive is
    // written, at zip_close.
    zip_source_t* fonte = zip_source_file(z.get(), QFile::encodeName(arquivo).constData(), 0, 0);
    if (!fonte)
        throw falha(erroZip(zip_get_error(z.get())));
    const zip_int64_t i = zip_file_add(z.get(), nomeEntrada.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
    // A source that zip_file_add refused is still owned by the caller and must be freed here.
    // After a successful add, the archive owns it.
    if (i < 0) {
        zip_source_free(fonte);
        throw falha(erroZip(zip_get_error(z.get())));
    }
    // The level is set on this one entry; kNivelCompressao trades size for speed.
    if (zip_set_file_compression(z.get(), zip_uint64_t(i), ZIP_CM_DEFLATE, kNivelCompressao) < 0)
        throw falha(erroZip(zip_get_error(z.get())));
    // The file is written here: a full disk or a missing folder shows up now.
    if (zip_close(z.get()) < 0)
        throw falha(erroZip(zip_get_error(z.get())));
    // zip_close has already freed the archive on success, so the Zip holder must not discard it a
    // second time.
    z.release();
    // The old file is removed first because QFile::rename does not overwrite an existing target.
    if (QFile::exists(arquivoZip) && !QFile::remove(arquivoZip))
        throw falha(QStringLiteral("O arquivo que já existia com esse nome não pôde ser substituído."));
    if (!QFile::rename(temporario, arquivoZip))
        throw falha(QStringLiteral("O arquivo não pôde receber o nome escolhido."));
}

// Makes the backup folder, removes any old .fbk of that name, runs the engine's backup with its
// report lines turned into steps, then packs the .fbk into the ZIP under its bare file name. A
// failure in the backup throws before any packing starts. The .fbk stays in the folder afterwards.
void gerar(const ConnectionParams& banco, const QString& arquivoFbk, const QString& arquivoZip, const Aviso& aviso)
{
    if (!QDir().mkpath(QFileInfo(arquivoFbk).absolutePath()))
        throw DbError(QStringLiteral("Não foi possível criar a pasta de backups \"%1\".")
                          .arg(caminhoLocal(QFileInfo(arquivoFbk).absolutePath())));
    // An earlier file of this name is cleared before the backup writes it.
    QFile::remove(arquivoFbk);
    ServicoFirebird::backup(banco, arquivoFbk, linhasComoPassos(aviso));
    if (aviso)
        aviso(QStringLiteral("Compactando o backup"));
    compactar(arquivoFbk, arquivoZip, QFileInfo(arquivoFbk).fileName());
}

// The insert is committed in a transaction of its own. The ZIP's path is stored with the
// platform's separators.
void registrar(FbConnection& c, const QString& arquivoZip)
{
    Transaction tx(c);
    c.execute("insert into log_backup (destino) values (:destino)", {{"destino", caminhoLocal(arquivoZip)}});
    tx.commit();
}

// Opens the ZIP read-only with consistency checks, reads every entry name, keeps the last .fbk,
// and checks its declared size against the free disk space. It then streams the entry in 1 MiB
// blocks to destino + ".extraindo" and renames that file into place. Read errors and size
// mismatches remove the partial file before throwing.
QString extrair(const QString& arquivoZip, const QString& pasta, const Limites& limites)
{
    const QString nomeZip = caminhoLocal(arquivoZip);
    auto danificado = [&](const QString& motivo) {
        return DbError(QStringLiteral("O arquivo \"%1\" não é um ZIP válido: está danificado ou incompleto.").arg(nomeZip),
                       motivo);
    };
    int codigo = 0;
    Zip z(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!z) {
        // A file that cannot be opened or does not exist gets its own message, apart from one that
        // opens but is no valid ZIP.
        if (codigo == ZIP_ER_OPEN || codigo == ZIP_ER_NOENT)
            throw DbError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(nomeZip), erroZip(codigo));
        throw danificado(erroZip(codigo));
    }
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    if (n < 0)
        throw danificado(erroZip(zip_get_error(z.get())));
    // The count is checked before the loop below reads any entry name; by default no more than
    // 1000 entries are allowed.
    if (n > limites.entradas)
        throw DbError(QStringLiteral("O arquivo \"%1\" tem %2 arquivos dentro: não é um backup do Telva.").arg(nomeZip).arg(n));
    zip_int64_t escolhida = -1;
    QString nome;
    for (zip_int64_t i = 0; i < n; ++i) {
        // With ZIP_FL_ENC_GUESS libzip returns each name converted to UTF-8, whatever encoding the
        // archive used, so fromUtf8 reads it correctly.
        const char* bruto = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!bruto)
            throw danificado(erroZip(zip_get_error(z.get())));
        const QString entrada = QString::fromUtf8(bruto);
        // Every entry is checked, not only the .fbk, so one unsafe name refuses the whole archive.
        // The message shows at most the first 120 characters of that name.
        if (!nomeSimples(entrada))
            throw DbError(QStringLiteral("O arquivo \"%1\" foi recusado: ele contém \"%2\", um nome com pastas ou "
                                         "caracteres que um backup do Telva não tem.")
                              .arg(nomeZip, entrada.left(120)));
        // A later .fbk entry overwrites an earlier choice, so the last one in the archive's order
        // is taken.
        if (entrada.endsWith(".fbk", Qt::CaseInsensitive)) {
            escolhida = i;
            nome = entrada;
        }
    }
    if (escolhida < 0)
        throw DbError(QStringLiteral("O arquivo \"%1\" não contém um backup do banco de dados (arquivo .fbk).").arg(nomeZip));

    zip_stat_t st;
    zip_stat_init(&st);
    // Without a known uncompressed size there is nothing to check the disk space or the extracted
    // length against.
    if (zip_stat_index(z.get(), zip_uint64_t(escolhida), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
        throw danificado(erroZip(zip_get_error(z.get())));
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        throw DbError(QStringLiteral("O backup dentro de \"%1\" está protegido por senha e não pode ser lido.").arg(nomeZip));
    if (!QDir().mkpath(pasta))
        throw DbError(QStringLiteral("Não foi possível criar a pasta de backups \"%1\".").arg(caminhoLocal(pasta)));
    // bytesAvailable is negative when the free space cannot be learned, and the space check is
    // then skipped. A size beyond qint64's range is refused outright. For example, with 500 MB
    // free and the 64 MB margin, a 450 MB entry is refused, since 450 > 436.
    const qint64 livre = QStorageInfo(pasta).bytesAvailable();
    if (livre >= 0 && (st.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ||
                       qint64(st.size) > livre - limites.margemDisco))
        throw DbError(QStringLiteral("Não há espaço no disco para extrair o backup de \"%1\" (%2 MB).")
                          .arg(nomeZip)
                          .arg(qulonglong(st.size / (1024 * 1024))));

    // The extracted file keeps the entry's own name, already passed by nomeSimples, so it lands
    // directly inside pasta.
    const QString destino = QDir(pasta).filePath(nome);
    const QString temporario = destino + ".extraindo";
    zip_file_t* f = zip_fopen_index(z.get(), zip_uint64_t(escolhida), 0);
    if (!f)
        throw danificado(erroZip(zip_get_error(z.get())));
    // zip_fclose runs on every exit from here on, including each of the throws below.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fecharArquivo(f, zip_fclose);
    QFile saida(temporario);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("Não foi possível gravar o backup em \"%1\".").arg(caminhoLocal(temporario)),
                      saida.errorString());
    std::vector<char> bloco(1 << 20);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t lidos = zip_fread(f, bloco.data(), bloco.size());
        if (lidos < 0) {   // damaged data or a checksum that does not match
            saida.remove();
            throw danificado(erroZip(zip_file_get_error(f)));
        }
        // zip_fread returns 0 once the whole entry has been read.
        if (lidos == 0)
            break;
        total += zip_uint64_t(lidos);
        // Stops as soon as more data arrives than the entry declared, so the disk is not filled
        // past the space checked above.
        if (total > st.size) {
            saida.remove();
            throw danificado(QStringLiteral("o conteúdo é maior do que o declarado"));
        }
        if (saida.write(bloco.data(), lidos) != lidos) {
            const QString motivo = saida.errorString();
            saida.remove();
            throw DbError(QStringLiteral("Não foi possível gravar o backup em \"%1\".").arg(caminhoLocal(temporario)), motivo);
        }
    }
    saida.close();
    // A short stream shows up only after the last read, when the total falls below the declared
    // size.
    if (total != st.size) {
        QFile::remove(temporario);
        throw danificado(QStringLiteral("o conteúdo é menor do que o declarado"));
    }
    // The old file is removed first because QFile::rename does not replace an existing one.
    if ((QFile::exists(destino) && !QFile::remove(destino)) || !QFile::rename(temporario, destino)) {
        QFile::remove(temporario);
        throw DbError(QStringLiteral("Não foi possível gravar o backup em \"%1\".").arg(caminhoLocal(destino)));
    }
    return destino;
}

// Copies banco with only the database path changed, keeping every other connection setting. The
// engine restores into "<path>.restaurando.parcial", and only the finished file is renamed to
// "<path>.restaurando", which is returned.
QString restaurarAoLado(const ConnectionParams& banco, const QString& arquivoFbk, const Aviso& aviso)
{
    if (!QFileInfo(arquivoFbk).isFile())
        throw DbError(QStringLiteral("O arquivo de backup \"%1\" não foi encontrado.").arg(caminhoLocal(arquivoFbk)));
    ConnectionParams novo = banco;
    novo.database = banco.database + kSufixoParcial;
    const QString pronto = banco.database + kSufixoRestaurado;
    // Left by a restore that was cut off (the program ended during it) or never swapped in.
    QFile::remove(novo.database);
    QFile::remove(pronto);
    // If the restore throws, the partial file stays where it is; the next call clears it before
    // restoring again.
    ServicoFirebird::restore(arquivoFbk, novo, linhasComoPassos(aviso));
    // Only a finished restore carries the name a start looks for.
    if (!QFile::rename(novo.database, pronto)) {
        QFile::remove(novo.database);
        throw DbError(QStringLiteral("O banco restaurado não pôde ser guardado como \"%1\". O banco de dados atual "
                                     "não foi alterado.")
                          .arg(caminhoLocal(pronto)));
    }
    return pronto;
}

namespace {

// std::filesystem gets the same bytes for the path that QFile::encodeName gives Qt's own file
// calls.
std::filesystem::path caminhoDoSistema(const QString& p) { return std::filesystem::path(QFile::encodeName(p).toStdString()); }

// `de` takes the place of `para` in one step: a file stands at `para` before, during and after.
bool substituir(const QString& de, const QString& para)
{
    // std::filesystem::rename replaces an existing target, unlike QFile::rename. The error is
    // taken as a code, so a failure returns false instead of throwing.
    std::error_code erro;
    std::filesystem::rename(caminhoDoSistema(de), caminhoDoSistema(para), erro);
    return !erro;
}

// A second name for the live file, which stays where it is: a hard link, or a copy where the disk has no
// links.
bool guardarComo(const QString& atual, const QString& guardado)
{
    // A hard link needs no extra space and is made at once. When the file system refuses it, the
    // whole file is copied instead, and a partial copy is removed if the copy fails.
    std::error_code erro;
    std::filesystem::create_hard_link(caminhoDoSistema(atual), caminhoDoSistema(guardado), erro);
    if (!erro)
        return true;
    QFile::remove(guardado);
    if (QFile::copy(atual, guardado))
        return true;
    QFile::remove(guardado);
    return false;
}

} // namespace

// The backup log is read while the connection is still open. c is then closed, the live file is
// linked or copied to the first free "<path>old_<n>", and the restored file is renamed over the
// live path. After c is reopened, the log rows the restored database lacks are put back. Each
// failure before the swap removes novo and reopens c on the untouched database.
QString trocar(FbConnection& c, const QString& novo, const Aviso& aviso)
{
    const QString atual = c.params().database;
    auto avisar = [&](const QString& passo) {
        if (aviso)
            aviso(passo);
    };
    // Every refusal also deletes the restored file novo.
    auto desistir = [&](const QString& frase, const QString& detalhes = {}) {
        QFile::remove(novo);
        return DbError(frase + QStringLiteral(" O banco de dados atual não foi alterado."), detalhes);
    };
    // Counts the attachments other than this connection, leaving out those with a system flag. Any
    // count above zero stops the swap before any file is touched.
    const int outras = c.scalar("select count(*) from mon$attachments "
                                "where mon$attachment_id <> current_connection and coalesce(mon$system_flag, 0) = 0")
                           .toInt();
    if (outras > 0)
        throw desistir(QStringLiteral("Outros programas estão conectados ao banco de dados (%1). Feche-os e faça a "
                                      "restauração de novo.")
                           .arg(outras));
    // The backup list names files outside the database: backups made after the one restored stay listed.
    const QList<QVariantList> registros = c.rows("select data_hora, destino from log_backup");
    // Closed before the file it uses is linked, copied or replaced. The log has been read just
    // before, since nothing can be read once the connection is closed.
    c.close();
    // Used after a failed step. An error on opening is swallowed, so the DbError about the step
    // itself is the one that reaches the caller.
    auto reabrir = [&] {
        try {
            c.open();
        } catch (const DbError&) {
            // Reported by the caller's next use of the connection; the files are already back in place.
        }
    };
    // A database stands at the path at every moment: the live file first gets its "old_" name beside the
    // one in use, then the restored file replaces it in one step. A crash anywhere leaves either database
    // at the path, never none.
    QString guardado;
    if (QFileInfo::exists(atual)) {
        // For example, with "<path>old_0" and "<path>old_1" already present, n ends at 2. "old_"
        // is appended directly to the full path, extension included.
        int n = 0;
        while (QFileInfo::exists(atual + "old_" + QString::number(n)))
            ++n;
        guardado = atual + "old_" + QString::number(n);
        avisar(QStringLiteral("Guardando o banco atual como \"%1\"").arg(QFileInfo(guardado).fileName()));
        if (!guardarComo(atual, guardado)) {
            reabrir();
            throw desistir(QStringLiteral("Não foi possível guardar o arquivo do banco de dados atual com outro nome."));
        }
    }
    avisar(QStringLiteral("Colocando o banco restaurado no lugar do atual"));
    // The rename over the live path is a single call. If it fails, the link or copy made above is
    // the only thing to undo.
    if (!substituir(novo, atual)) {
        if (!guardado.isEmpty())
            QFile::remove(guardado);   // the live file is still at its path under its own name
        reabrir();
        throw desistir(QStringLiteral("Não foi possível colocar o banco restaurado no lugar do atual."));
    }
    avisar(QStringLiteral("Abrindo o banco restaurado"));
    try {
        c.open();
    } catch (const DbError& e) {
        // Closed before its file is replaced again by the kept one.
        c.close();
        // The kept file goes back in one step, over the restored one; without one, the restored file is
        // all there is and stays.
        if (!guardado.isEmpty() && substituir(guardado, atual)) {
            reabrir();
            throw DbError(QStringLiteral("O banco restaurado não pôde ser aberto. O banco de dados atual não foi "
                                         "alterado."),
                          e.details());
        }
        // When there was no kept file, or putting it back failed, the restored database stays at
        // the path and c is left closed.
        throw DbError(QStringLiteral("O banco restaurado não pôde ser aberto."), e.details());
    }
    try {
        Transaction tx(c);
        // Each saved row is inserted only when no row with the same moment and path exists. "is
        // not distinct from" also treats two nulls as equal, so a null moment or path does not
        // make duplicates.
        for (const QVariantList& r : registros)
            c.execute("insert into log_backup (data_hora, destino) select :h, :d from rdb$database where not exists "
                      "(select 1 from log_backup where data_hora is not distinct from :h and destino is not distinct from :d)",
                      {{"h", r[0]}, {"d", r[1]}});
        tx.commit();
    } catch (const DbError&) {
        // The restore stands; the list then shows only the backups the restored database knew.
    }
    // Empty when no live file stood at the path to keep.
    return guardado;
}

// Returns names only when the database file itself is missing: first "<name>.restaurando", then
// every "<name>old_<n>" in the same folder. The ".parcial" file is never listed. For Banco.fdb,
// with Banco.fdbold_10, Banco.fdbold_2 and Banco.fdb.restaurando present, it returns
// Banco.fdb.restaurando, Banco.fdbold_2 and Banco.fdbold_10.
QStringList restosDeRestauracao(const QString& banco)
{
    const QFileInfo info(banco);
    if (info.exists())
        return {};
    const QDir pasta = info.dir();
    const QString nome = info.fileName();
    // The pattern is anchored and the name escaped, so only the exact database name followed by
    // "old_" and digits matches; a name with any further suffix does not.
    const QRegularExpression guardado("^" + QRegularExpression::escape(nome + "old_") + "\\d+$");
    QStringList out;
    if (pasta.exists(nome + kSufixoRestaurado))
        out << nome + kSufixoRestaurado;
    QStringList antigos;
    // QDir::Hidden also lists files the system marks as hidden.
    for (const QString& f : pasta.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (guardado.match(f).hasMatch())
            antigos << f;
    // Numbered in the order they were kept: old_10 after old_9.
    std::sort(antigos.begin(), antigos.end(), [&](const QString& a, const QString& b) {
        // The digits start right after the database name and the four characters of "old_", and
        // are compared as numbers.
        return a.mid(nome.size() + 4).toLongLong() < b.mid(nome.size() + 4).toLongLong();
    });
    return out + antigos;
}

} // namespace BackupBanco
