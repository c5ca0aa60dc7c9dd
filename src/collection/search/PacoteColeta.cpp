/*
 * Exports one collection to a ZIP of six XML rowsets (its farm, producer, registrations, animals,
 * collection and collection rows) and imports such a package into another database. exportar runs
 * one select per member in kMembros order, serializes each with RowsetXml and writes the archive
 * to a temporary file that then replaces the target. abrir checks the archive's names, count,
 * sizes and encryption, parses each present member into a Pacote and requires one farm, producer
 * and collection. copias finds collections here that the package would repeat, and importar writes
 * everything in one transaction, matching the farm by ID_SISBOV and the producer by CPF/CNPJ.
 * semMeioTermo wraps the public calls so allocation, parse and database failures reach the user as
 * one DbError saying nothing was imported.
 */
#include "PacoteColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "core/BackupBanco.h"
#include "core/ChaveCadastro.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/RowsetXml.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <zip.h>
#include <memory>
#include <new>

namespace PacoteColeta {

namespace {

// The members in the order they are written, their columns in the order the file carries them.
struct Membro {
    // The start of the member's file name; the collection id and ".xml" follow it (see nome).
    const char* prefixo;
    // Split only at ", ", so a name list joined any other way would yield wrong column names; the
    // same list is the select list on export and the columns read back on import.
    const char* colunas;
};
const Membro kPropriedades{"Propriedades_",
                           "RAZAO_SOCIAL, NIRF, ID_SISBOV, ENDE_FAZ, CIDADE_FAZ, ESTADO_FAZ, FONE_FAZ, E_EMAIL_FAZ, "
                           "LOCALIZADOR, TIPO, FRIG_BAIRRO, FRIG_INSCRICAO, FRIG_CEP, CERTIFICADORA, NOME_FANTASIA"};
const Membro kProprietarios{"Proprietarios_", "NOME_PRO, CPF_CGC, ENDE_PRO, BAIRRO_PRO, CIDADE_PRO, ESTADO_PRO, "
                                              "CEP_PRO, FONE_PRO, CEL_PRO, E_MAIL_PRO"};
const Membro kInscricoes{"Inscricoes_", "INSCRICAO"};
// Lowercase here, unlike the other members: linhaDe and the SQL built by importar upper-case the
// names, and importar compares "nro_sisbov" in this spelling to keep it out of the update's set
// list.
const Membro kAnimais{"Animais_", "nro_sisbov, data_nasc, data_inclusao, data_identificacao, data_liberacao, "
                                  "data_ocorrencia, raca, sexo, status, registro, atualizou, solicitacao, utilizado, "
                                  "id_tipo_entrada, origem, pagina, pagina_linha, manejo, nro_anca"};
const Membro kColeta{"Coleta_",
                     "DATA, DATA_HORA, FINALIDADE, P_HILTON_IDENTIFICADO, P_HILTON_IDADE, P_COLETAS_ANTERIORES_DIAS, "
                     "P_SEXO, P_ANTES_INSERIR, ALERTA_HILTON, ALERTA_NOV_IMPOSSIVEL, ALERTA_NOV_BLOQUEADA, "
                     "ALERTA_NOV_LIBERADA, ALERTA_SEM_FILTRO, P_IDADES, P_IDADES_FILTRAR, P_HILTON, P_CARGA_ATUAL, "
                     "P_CARGAS_TAMANHO, ALERTA_CONTADOR, P_ORDENACAO, P_ORDENACAOFOCO, P_NOVENTENA, ALERTA_AO_ENCONTRAR, "
                     "ALERTA_NAO_ENCONTRADO, P_SOMENTE_EXTRATO, STATUS, P_MAXANIMAIS, P_TRATOSANITARIO, QTD, "
                     "P_PEDIR_ANCA, PESOTOTAL"};
const Membro kColetaAnimais{"Coleta_Animais_",
                            "NRO_SISBOV, PESO, HILTON, NOVENTENA, IDADE, ERA_ANIMAL, REIDENTIFICADO, CADASTRADO, "
                            "ALTERADO, RFID_SISBOV_ANTES_ATIVO, RFID_VINCULADO, RFID_LIDO, RFID_LIDO_NRO, DATA_HORA, "
                            "N_CARGA, ID_LOTE_ANTIGO, ID_LOTE, ID_LOTE_NOVO, MANEJO"};
// Export writes the members in this order and ler reads them in it; the six entries are also the
// most an archive may hold.
const Membro* const kMembros[] = {&kPropriedades, &kProprietarios, &kInscricoes, &kAnimais, &kColeta, &kColetaAnimais};

QStringList colunas(const Membro& m) { return QString::fromLatin1(m.colunas).split(", "); }
// The select list of a member: its columns, the keys (CPF/CNPJ, NIRF, inscription) and the sex without the blanks an
// older database may have stored around them.
QString selecao(const Membro& m)
{
    // Matched without regard to case, so the lowercase "sexo" of kAnimais becomes "trim(sexo) as
    // sexo", keeping the column's name in the result.
    static const QStringList semBrancos = {"CPF_CGC", "NIRF", "INSCRICAO", "SEXO"};
    QStringList l = colunas(m);
    for (QString& c : l)
        if (semBrancos.contains(c, Qt::CaseInsensitive))
            c = QStringLiteral("trim(%1) as %1").arg(c);
    return l.join(", ");
}
// For example kColeta with id "42" gives "Coleta_42.xml" and kColetaAnimais gives
// "Coleta_Animais_42.xml".
QString nome(const Membro& m, const QString& id) { return QString::fromLatin1(m.prefixo) + id + ".xml"; }

QString local(const QString& p) { return QDir::toNativeSeparators(p); }

// The text of the last error recorded on an open archive.
QString erroZip(zip_t* z) { return QString::fromLocal8Bit(zip_strerror(z)); }
// The text of an error code returned by zip_open, when no archive handle exists to ask.
QString erroZip(int codigo)
{
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString s = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return s;
}

// Deleter that drops an archive without writing it, so an archive abandoned by an exception writes
// no file.
struct Descartar {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, Descartar>;

} // namespace

// For example 42 gives "Coleta_42.zip".
QString nomeSugerido(int idColeta) { return QStringLiteral("Coleta_%1.zip").arg(idColeta); }

void exportar(FbConnection& c, int idColeta, const QString& arquivoZip)
{
    // The farm and producer codes of the collection; they select the farm, producer and
    // registration members.
    const QList<QVariantList> chave =
        c.rows("select COD_PROPRIEDADE, COD_PROPRIETARIO from COLETA where ID_COLETA = :ID", {{"ID", idColeta}});
    if (chave.isEmpty())
        throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(idColeta));
    // ID, P and T are the only parameters the queries below use.
    const QVariantMap p{{"ID", idColeta}, {"P", chave.first().at(0)}, {"T", chave.first().at(1)}};
    // One from clause per member, keyed by the member's address, so each kMembros entry finds its
    // own.
    const QHash<const Membro*, QString> consultas{
        {&kPropriedades, "from PROPRIEDADES where COD_PROPRIEDADE = :P"},
        {&kProprietarios, "from PROPRIETARIOS where COD_PROPRIETARIO = :T"},
        {&kInscricoes, "from INSCRICOES where COD_PROPRIEDADE = :P and COD_PROPRIETARIO = :T order by ID"},
        {&kAnimais, "from ANIMAIS where NRO_SISBOV in (select NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID) "
                    "order by NRO_SISBOV"},
        {&kColeta, "from COLETA where ID_COLETA = :ID"},
        {&kColetaAnimais, "from COLETA_ANIMAIS where ID_COLETA = :ID order by ID"},
    };
    const QString id = QString::number(idColeta);
    std::vector<std::pair<QString, QByteArray>> arquivos;
    for (const Membro* m : kMembros) {
        Dataset d(&c);
        // Every member of kMembros has an entry in consultas, so no query is built without its
        // from clause.
        const QString sql = "select " + selecao(*m) + " " + consultas.value(m);
        d.setSql(sql);
        // Binds only the parameters the query's text names: the farm query gets only :P, the
        // registration query :P and :T.
        for (const char* k : {"ID", "P", "T"})
            if (sql.contains(QStringLiteral(":%1").arg(QLatin1String(k))))
                d.setParam(QLatin1String(k), p.value(QLatin1String(k)));
        d.open();
        // Each rowset is serialized now and kept in memory until the archive is written.
        arquivos.emplace_back(nome(*m, id), RowsetXml::write(d, {colunas(*m)}));
    }

    // The archive is built under this name and only moved onto arquivoZip after it closes without
    // error.
    const QString temporario = arquivoZip + ".gravando";
    QFile::remove(temporario);
    // Deletes the partial file and builds the error naming the target; callers throw what it
    // returns.
    auto falha = [&](const QString& motivo) {
        QFile::remove(temporario);
        return DbError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(local(arquivoZip)), motivo);
    };
    int codigo = 0;
    // ZIP_TRUNCATE starts from an empty archive even if a temporary file survived the remove
    // above.
    Zip z(zip_open(QFile::encodeName(temporario).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!z)
        throw falha(erroZip(codigo));
    for (const auto& [n, xml] : arquivos) {
        // The last argument 0 tells libzip not to free the buffer; the bytes stay owned by
        // arquivos, which outlives zip_close.
        zip_source_t* fonte = zip_source_buffer(z.get(), xml.constData(), zip_uint64_t(xml.size()), 0);
        if (!fonte)
            throw falha(erroZip(z.get()));
        const zip_int64_t i = zip_file_add(z.get(), n.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
        // A source that zip_file_add refused is still the caller's, so it is freed here before
        // throwing.
        if (i < 0) {
            zip_source_free(fonte);
            throw falha(erroZip(z.get()));
        }
        // Deflate at libzip's default level; its result is not checked.
        zip_set_file_compression(z.get(), zip_uint64_t(i), ZIP_CM_DEFLATE, 0);
    }
    // The buffers stay alive until here, where the archive is written.
    if (zip_close(z.get()) < 0)
        throw falha(erroZip(z.get()));
    // zip_close has freed the archive on success, so the handle is released to keep Descartar from
    // discarding it again.
    z.release();
    // QFile::rename does not overwrite an existing file, so any older archive of that name is
    // removed first.
    if ((QFile::exists(arquivoZip) && !QFile::remove(arquivoZip)) || !QFile::rename(temporario, arquivoZip))
        throw falha(QStringLiteral("O arquivo que já existia com esse nome não pôde ser substituído."));
}

// The six members read from the archive, each parsed; an absent member is an empty rowset.
struct Pacote {
    // The archive's path, named in the messages of copias and importar.
    QString arquivo;
    // Keyed by the address of the kMembros constants; a lookup with any other Membro object finds
    // nothing.
    QHash<const Membro*, RowsetXml::Rowset> membros;
    // Returns an empty rowset for a member the archive did not carry, so callers read zero rows
    // instead of checking for absence.
    const RowsetXml::Rowset& membro(const Membro& m) const
    {
        static const RowsetXml::Rowset vazio;
        const auto it = membros.constFind(&m);
        return it == membros.constEnd() ? vazio : *it;
    }
};

namespace {

// Refuses anything that is not a package of one collection: each check throws before any member is
// parsed or anything is written.
void ler(const QString& arquivoZip, const Limites& limites, Pacote& p)
{
    const QString nomeZip = local(arquivoZip);
    auto recusado = [&](const QString& motivo) {
        return DbError(QStringLiteral("O arquivo \"%1\" não é um pacote de coleta válido: %2\r\n\r\nNada foi importado.")
                           .arg(nomeZip, motivo));
    };
    // Checked first so a missing file gets its own message rather than "not a valid package".
    const QFileInfo info(arquivoZip);
    if (!info.exists())
        throw DbError(QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(nomeZip));
    // The archive's size is judged before libzip opens it.
    if (info.size() > limites.bytesArquivoZip)
        throw recusado(QStringLiteral("ele é grande demais para uma coleta."));
    int codigo = 0;
    Zip z(zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo));
    if (!z)
        throw recusado(QStringLiteral("o ZIP está danificado ou incompleto (%1).").arg(erroZip(codigo)));
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    // A package has at most six entries, one per member, since repeated names are refused below; a
    // negative count is an unreadable archive.
    if (n < 0 || n > 6)
        throw recusado(QStringLiteral("ele contém %1 arquivos, e um pacote tem no máximo seis.").arg(n));

    // Whole-name match: a member prefix, an underscore, one to ten digits of collection id and
    // ".xml"; "Coleta_Animais_42.xml" matches with prefix Coleta_Animais and id "42".
    static const QRegularExpression padrao(
        QStringLiteral("^(Propriedades|Proprietarios|Inscricoes|Animais|Coleta|Coleta_Animais)_([0-9]{1,10})\\.xml$"));
    QString id;
    QHash<QString, zip_int64_t> indices;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* bruto = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!bruto)
            throw recusado(QStringLiteral("o ZIP está danificado (%1).").arg(erroZip(z.get())));
        const QString entrada = QString::fromUtf8(bruto);
        const QRegularExpressionMatch m = padrao.match(entrada);
        // Both BackupBanco::nomeSimples and the pattern must accept the entry; a long name is cut
        // to 120 characters in the message.
        if (!BackupBanco::nomeSimples(entrada) || !m.hasMatch())
            throw recusado(QStringLiteral("ele contém \"%1\", um nome que um pacote de coleta não tem.").arg(entrada.left(120)));
        // The first entry fixes the id; every later entry must carry the same one.
        if (!id.isEmpty() && m.captured(2) != id)
            throw recusado(QStringLiteral("ele contém arquivos de mais de uma coleta."));
        id = m.captured(2);
        if (indices.contains(entrada))
            throw recusado(QStringLiteral("o arquivo \"%1\" aparece duas vezes.").arg(entrada));
        indices.insert(entrada, i);
    }
    // The farm and the collection must be present; the other four members may be absent and then
    // read as empty. The id is empty only for an archive with no entries.
    if (id.isEmpty() || !indices.contains(nome(kPropriedades, id)))
        throw recusado(QStringLiteral("ele não contém a propriedade da coleta (Propriedades_<coleta>.xml)."));
    if (!indices.contains(nome(kColeta, id)))
        throw recusado(QStringLiteral("ele não contém a coleta (Coleta_<coleta>.xml)."));

    for (const Membro* m : kMembros) {
        const QString entrada = nome(*m, id);
        if (!indices.contains(entrada))
            continue;
        const zip_int64_t i = indices.value(entrada);
        zip_stat_t st;
        zip_stat_init(&st);
        // The uncompressed size must be known, since the buffer below is sized from it.
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_SIZE))
            throw recusado(QStringLiteral("o ZIP está danificado (%1).").arg(erroZip(z.get())));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw recusado(QStringLiteral("\"%1\" está protegido por senha.").arg(entrada));
        // Compared against the declared uncompressed size, before any memory is allocated for it.
        if (st.size > zip_uint64_t(limites.bytesPorArquivo))
            throw recusado(QStringLiteral("\"%1\" é grande demais para uma coleta.").arg(entrada));
        QByteArray dados;
        // A size too large to allocate throws std::bad_alloc, which semMeioTermo reports as a file
        // too large to import.
        dados.resize(qsizetype(st.size));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(z.get(), zip_uint64_t(i), 0), zip_fclose);
        if (!f)
            throw recusado(QStringLiteral("o ZIP está danificado (%1).").arg(erroZip(z.get())));
        zip_uint64_t lidos = 0;
        // zip_fread may return fewer bytes than asked, so it is repeated; zero or an error before
        // the declared size means the entry is truncated.
        while (lidos < st.size) {
            const zip_int64_t k = zip_fread(f.get(), dados.data() + lidos, st.size - lidos);
            if (k <= 0)
                throw recusado(QStringLiteral("o ZIP está danificado ou incompleto."));
            lidos += zip_uint64_t(k);
        }
        // One more byte read past the declared size means the content is longer than the header
        // said, or the read failed.
        char sobra;
        if (zip_fread(f.get(), &sobra, 1) != 0)
            throw recusado(QStringLiteral("o conteúdo de \"%1\" não confere com o declarado.").arg(entrada));
        try {
            // A parse error is reported as a refusal naming the member it came from.
            p.membros.insert(m, RowsetXml::parse(dados));
        } catch (const DbError& e) {
            throw recusado(QStringLiteral("\"%1\" não pôde ser lido: %2").arg(entrada, e.message()));
        }
    }
}

// The value of a column of a row; a column absent from the file refuses the package (nothing half-imported).
QVariant valor(const RowsetXml::Rowset& r, size_t linha, const QString& coluna, const char* membro)
{
    // A column missing from the file refuses the whole package rather than importing nulls for it.
    const int i = r.columnIndex(coluna);
    if (i < 0)
        throw DbError(QStringLiteral("O pacote não é válido: falta a coluna %1 em %2. Nada foi importado.")
                          .arg(coluna, QLatin1String(membro)));
    return r.rows.value(linha, i);
}

// Keys are upper-cased, so "data_nasc" is stored as "DATA_NASC", the parameter name insercao and
// importar's statements use.
QVariantMap linhaDe(const RowsetXml::Rowset& r, size_t linha, const Membro& m, const QStringList& cols)
{
    QVariantMap v;
    for (const QString& k : cols)
        v.insert(k.toUpper(), valor(r, linha, k, m.prefixo));
    return v;
}

// For tabela "T", cols {"a", "b"} and retorno "R" this gives "insert into T (A, B) values (:A, :B)
// returning R".
QString insercao(const QString& tabela, const QStringList& cols, const QString& retorno)
{
    QStringList up;
    for (const QString& k : cols)
        up << k.toUpper();
    return QStringLiteral("insert into %1 (%2) values (:%3) returning %4").arg(tabela, up.join(", "), up.join(", :"), retorno);
}

} // namespace

namespace {

// Any failure of a package as the one message the user gets; nothing is ever half-imported.
// `falha` opens the message of a database failure.
template <class F>
auto semMeioTermo(const QString& arquivoZip, F&& f,
                  const QString& falha = QStringLiteral("A coleta do pacote não pôde ser gravada."))
{
    // The wrapper's return type is whatever f returns.
    try {
        return f();
    } catch (const std::bad_alloc&) {
        throw DbError(QStringLiteral("O arquivo \"%1\" é grande demais para ser importado. Nada foi importado.")
                          .arg(local(arquivoZip)));
    } catch (const RowsetXmlError& e) {
        throw DbError(QStringLiteral("O pacote não pôde ser lido: %1\r\n\r\nNada foi importado.").arg(e.message()));
    } catch (const DbError& e) {
        // A message that already says nothing was imported is passed on as is; any other database
        // error gets the opening falha and the closing note, followed by its full text.
        if (e.message().contains(QStringLiteral("Nada foi importado")))
            throw;
        throw DbError(falha + QStringLiteral(" Nada foi importado.\r\n\r\n") + e.fullText());
    }
}

// The package's one farm, producer and collection, or a refusal.
void exigirUnicos(const Pacote& p)
{
    // Exactly one row of each; copias and importar read row 0 of these members on that assumption.
    // Registrations and animals may have any count.
    if (p.membro(kPropriedades).rows.size() != 1 || p.membro(kProprietarios).rows.size() != 1 ||
        p.membro(kColeta).rows.size() != 1)
        throw DbError(QStringLiteral("O pacote não é válido: ele deve trazer uma propriedade, um produtor e uma "
                                     "coleta. Nada foi importado."));
}

// When several farms share the ID_SISBOV, the lowest code is taken; null when none has it.
QVariant codigoPropriedade(FbConnection& c, const QVariant& idSisbov)
{
    return c.scalar("select first 1 COD_PROPRIEDADE from PROPRIEDADES where ID_SISBOV = :I order by COD_PROPRIEDADE",
                    {{"I", idSisbov}});
}

// The package's producer by its CPF/CNPJ, whatever blanks stand around it on either side; a producer the package
// brings new is stored with the spelling it is found by, so the next package finds it.
QString chaveCpf(const QVariant& cpf) { return ChaveCadastro::semBrancos(cpf.toString()); }

// Null when no producer here has this CPF/CNPJ.
QVariant codigoProprietario(FbConnection& c, const QString& cpf)
{
    const std::optional<int> codigo = ChaveCadastro::produtorPorCpfCnpj(c, cpf);
    return codigo ? QVariant(*codigo) : QVariant();
}

// Two nulls are equal and a null never equals a value; otherwise values compare as trimmed text,
// so 5 and "5 " are the same.
bool mesmoValor(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

std::shared_ptr<const Pacote> abrir(const QString& arquivoZip, const Limites& limites)
{
    // The package is read and checked once, then shared read-only between copias and importar.
    return semMeioTermo(arquivoZip, [&] {
        auto p = std::make_shared<Pacote>();
        p->arquivo = arquivoZip;
        ler(arquivoZip, limites, *p);
        exigirUnicos(*p);
        return std::shared_ptr<const Pacote>(std::move(p));
    });
}

// Lists collections already in this database that the package would repeat: same farm, producer
// and date, and either the same creation moment or the same animals.
QList<Copia> copias(FbConnection& c, const Pacote& p)
{
    return semMeioTermo(p.arquivo, [&] {
        QList<Copia> l;
        const QVariant idSisbov = valor(p.membro(kPropriedades), 0, "ID_SISBOV", kPropriedades.prefixo);
        const QString cpf = chaveCpf(valor(p.membro(kProprietarios), 0, "CPF_CGC", kProprietarios.prefixo));
        const RowsetXml::Rowset& col = p.membro(kColeta);
        const QVariant data = valor(col, 0, "DATA", kColeta.prefixo);
        const QVariant criada = valor(col, 0, "DATA_HORA", kColeta.prefixo);
        // Without the farm's ID_SISBOV, the producer's CPF/CNPJ or the date nothing can be
        // matched, so no copy is reported.
        if (idSisbov.isNull() || idSisbov.toString().trimmed().isEmpty() || cpf.trimmed().isEmpty() || data.isNull())
            return l;
        const QVariant propriedade = codigoPropriedade(c, idSisbov);
        const QVariant proprietario = codigoProprietario(c, cpf);
        // A farm or producer unknown here means no collection here can be this one.
        if (propriedade.isNull() || proprietario.isNull())
            return l;
        QVariantMap v{{"P", propriedade}, {"T", proprietario}, {"D", data}};
        // An always-true condition, so the query takes no time filter when the package has no
        // creation moment.
        QString quando = QStringLiteral("0 = 0");
        if (!criada.isNull()) {
            // Creation moments must agree to the millisecond.
            quando = QStringLiteral("datediff(millisecond from c.DATA_HORA to cast(:H as timestamp)) = 0");
            v.insert("H", criada);
        }
        const QList<QVariantList> achadas = c.rows(
            QStringLiteral("select c.ID_COLETA, c.DATA, (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = "
                           "c.ID_COLETA)\nfrom COLETA c\nwhere c.COD_PROPRIEDADE = :P and c.COD_PROPRIETARIO = :T "
                           "and c.DATA = :D and %1\norder by c.ID_COLETA")
                .arg(quando),
            v);
        const RowsetXml::Rowset& linhas = p.membro(kColetaAnimais);
        for (const QVariantList& a : achadas) {
            // Id, date and count of animals of a candidate collection.
            const Copia k{a.at(0).toInt(), a.at(1).toDate(), a.at(2).toInt()};
            if (criada.isNull()) {
                // Without the moment of creation only the same animals tell the collection.
                if (k.animais != int(linhas.rows.size()))
                    continue;
                // The numbers of the candidate's animals, for comparison with the package's rows.
                QSet<qint64> aqui;
                for (const QVariantList& r : c.rows("select NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID",
                                                    {{"ID", k.idColeta}}))
                    aqui.insert(r.at(0).toLongLong());
                // With equal counts, every package row's number must be among the candidate's:
                // three rows whose numbers all appear among its three animals make it a copy.
                bool todos = true;
                for (size_t i = 0; i < linhas.rows.size() && todos; ++i)
                    todos = aqui.contains(valor(linhas, i, "NRO_SISBOV", kColetaAnimais.prefixo).toLongLong());
                if (!todos)
                    continue;
            }
            l << k;
        }
        return l;
    },
    QStringLiteral("Não foi possível ver se a coleta do pacote já está nesta base."));
}

Importacao importar(FbConnection& c, const QString& arquivoZip, const Limites& limites)
{
    // The temporary shared package lives until this full expression ends, so the import reads
    // valid data.
    return importar(c, *abrir(arquivoZip, limites));
}

Importacao importar(FbConnection& c, const Pacote& p)
{
    return semMeioTermo(p.arquivo, [&] {
        Importacao r;
        // Checked again because row 0 of these members is read below for whatever package is
        // passed in.
        exigirUnicos(p);
        const RowsetXml::Rowset& prop = p.membro(kPropriedades);
        const RowsetXml::Rowset& pro = p.membro(kProprietarios);
        const RowsetXml::Rowset& insc = p.membro(kInscricoes);
        const RowsetXml::Rowset& ani = p.membro(kAnimais);
        const RowsetXml::Rowset& col = p.membro(kColeta);
        const RowsetXml::Rowset& colAni = p.membro(kColetaAnimais);

        // Every write below happens inside this transaction, which is committed only after every
        // check has passed.
        Transaction tx(c);
        // Farm: the local one of the same registry identifier, kept as it is.
        const QVariant idSisbov = valor(prop, 0, "ID_SISBOV", kPropriedades.prefixo);
        if (idSisbov.isNull() || idSisbov.toString().trimmed().isEmpty())
            throw DbError(QStringLiteral("A propriedade do pacote não tem ID Sisbov, e sem ele não se sabe a qual "
                                         "propriedade desta instalação ela corresponde. Nada foi importado."));
        QVariant codPropriedade = codigoPropriedade(c, idSisbov);
        if (codPropriedade.isNull()) {
            // A farm new to this database is inserted with the package's columns, its NIRF in the
            // stored key spelling.
            QVariantMap fazenda = linhaDe(prop, 0, kPropriedades, colunas(kPropriedades));
            if (fazenda.contains("NIRF"))
                fazenda.insert("NIRF", ChaveCadastro::chaveGravada(fazenda.value("NIRF")));
            codPropriedade = c.scalar(insercao("PROPRIEDADES", colunas(kPropriedades), "COD_PROPRIEDADE"), fazenda);
            r.propriedadeNova = true;
        }
        // Producer: by CPF/CNPJ. An empty one names nobody: it would take any local producer without one, or clash
        // with it, so the package is refused.
        QVariantMap produtor = linhaDe(pro, 0, kProprietarios, colunas(kProprietarios));
        const QString cpf = chaveCpf(produtor.value("CPF_CGC"));
        produtor.insert("CPF_CGC", cpf);
        if (cpf.trimmed().isEmpty())
            throw DbError(QStringLiteral("O produtor \"%1\" do pacote não tem CPF/CNPJ, e sem ele não se sabe a qual "
                                         "produtor desta instalação ele corresponde. Informe o CPF/CNPJ no cadastro do "
                                         "produtor na instalação de origem e exporte a coleta novamente. Nada foi importado.")
                              .arg(produtor.value("NOME_PRO").toString()));
        QVariant codProprietario = codigoProprietario(c, cpf);
        if (codProprietario.isNull()) {
            // A producer is only created with a name; an existing one found by CPF/CNPJ is used as
            // it is here.
            if (produtor.value("NOME_PRO").toString().trimmed().isEmpty())
                throw DbError(QStringLiteral("O produtor do pacote não tem nome. Nada foi importado."));
            codProprietario = c.scalar(insercao("PROPRIETARIOS", colunas(kProprietarios), "COD_PROPRIETARIO"), produtor);
            r.proprietarioNovo = true;
        }
        const QVariantMap chave{{"P", codPropriedade}, {"T", codProprietario}};
        // A registration is added only when this farm and producer have none; it takes the
        // package's first registration, or null when the package carries none.
        if (c.scalar("select count(*) from INSCRICOES where COD_PROPRIEDADE = :P and COD_PROPRIETARIO = :T", chave)
                .toInt() == 0) {
            QVariantMap v = chave;
            // Stored without the blanks around it, so that a comparison with "=" meets it.
            v.insert("I", insc.rows.empty() ? QVariant()
                                            : ChaveCadastro::chaveGravada(valor(insc, 0, "INSCRICAO", kInscricoes.prefixo)));
            c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (:P, :T, :I)", v);
        }

        // Animals: updated when known, inserted otherwise; lot and entry collection stay as this side has them.
        QStringList colAnimais = colunas(kAnimais);
        // Every column but the number, which is the update's key.
        QStringList sets;
        for (const QString& k : colAnimais)
            if (k != "nro_sisbov")
                sets << QStringLiteral("%1 = :%1").arg(k.toUpper());
        // An updated animal is moved to this farm and producer along with the package's values.
        const QString atualiza = QStringLiteral("update ANIMAIS set COD_PROPRIEDADE = :COD_PROPRIEDADE, "
                                                "COD_PROPRIETARIO = :COD_PROPRIETARIO, %1 where NRO_SISBOV = :NRO_SISBOV")
                                     .arg(sets.join(", "));
        // For example columns {"nro_sisbov", "raca"} give "(COD_PROPRIEDADE, COD_PROPRIETARIO,
        // NRO_SISBOV, RACA)" with matching parameters.
        const QString insere = QStringLiteral("insert into ANIMAIS (COD_PROPRIEDADE, COD_PROPRIETARIO, %1) values "
                                              "(:COD_PROPRIEDADE, :COD_PROPRIETARIO, :%2)")
                                   .arg(colAnimais.join(", ").toUpper(), colAnimais.join(", :").toUpper());
        // What the animal was here comes back from its update, to say what the package changed.
        FbStatement atualizacao(c, atualiza + QStringLiteral(" returning old.COD_PROPRIEDADE, old.COD_PROPRIETARIO, old.STATUS"));
        FbStatement insercaoAnimal(c, insere);
        for (size_t i = 0; i < ani.rows.size(); ++i) {
            QVariantMap v = linhaDe(ani, i, kAnimais, colAnimais);
            v.insert("SEXO", ChaveCadastro::chaveGravada(v.value("SEXO")));   // the word, as a package from here has it
            // An animal without a number could neither be found nor inserted, so the package is
            // refused.
            if (v.value("NRO_SISBOV").isNull())
                throw DbError(QStringLiteral("O pacote não é válido: um animal veio sem número Sisbov. Nada foi importado."));
            v.insert("COD_PROPRIEDADE", codPropriedade);
            v.insert("COD_PROPRIETARIO", codProprietario);
            // Cleared before each animal so no parameter from the previous one remains bound.
            atualizacao.clearParams();
            atualizacao.setParams(v);
            // An update that touches no row means the animal is unknown here, so it is inserted
            // instead.
            if (atualizacao.execute() == 0) {
                insercaoAnimal.clearParams();
                insercaoAnimal.setParams(v);
                insercaoAnimal.execute();
                ++r.animaisNovos;
            } else {
                // The values the animal had before the update, returned by the statement, count
                // how many animals changed farm, producer or status.
                const QVariantList& antes = atualizacao.returned();
                ++r.atualizados;
                if (!mesmoValor(antes.value(0), codPropriedade) || !mesmoValor(antes.value(1), codProprietario))
                    ++r.mudaramFazenda;
                if (!mesmoValor(antes.value(2), v.value("STATUS")))
                    ++r.mudaramStatus;
            }
            ++r.animais;
        }

        // The collection: always a new one; its batch and extract links keep this side's defaults.
        QVariantMap vc = linhaDe(col, 0, kColeta, colunas(kColeta));
        QStringList colColeta = colunas(kColeta);
        vc.insert("COD_PROPRIEDADE", codPropriedade);
        vc.insert("COD_PROPRIETARIO", codProprietario);
        // A collection without a date is refused before any collection row is written.
        if (vc.value("DATA").isNull())
            throw DbError(QStringLiteral("O pacote não é válido: a coleta veio sem data. Nada foi importado."));
        // A setting left out by the other side takes this side's default rather than a null.
        for (auto it = vc.begin(); it != vc.end();)
            it = it.value().isNull() ? vc.erase(it) : std::next(it);
        // The keys left after the nulls are removed form both the column list and the parameters,
        // so the two always agree.
        const QStringList presentes = vc.keys();
        r.idColeta = c.scalar(QStringLiteral("insert into COLETA (%1) values (:%2) returning ID_COLETA")
                                  .arg(presentes.join(", "), presentes.join(", :")),
                              vc)
                         .toInt();

        QStringList colLinhas = colunas(kColetaAnimais);
        int lotesDescartados = 0;
        // The row columns without the three lot columns, whose ids belong to the other
        // installation.
        QStringList semLote;
        for (const QString& k : colLinhas)
            if (!k.startsWith("ID_LOTE"))
                semLote << k;
        for (size_t i = 0; i < colAni.rows.size(); ++i) {
            QVariantMap v = linhaDe(colAni, i, kColetaAnimais, semLote);
            // A row with any non-null lot counts once toward the warning; its lots are not
            // written.
            for (const char* lote : {"ID_LOTE_ANTIGO", "ID_LOTE", "ID_LOTE_NOVO"}) {
                const int k = colAni.columnIndex(QLatin1String(lote));
                if (k >= 0 && !colAni.rows.value(i, k).isNull()) {
                    ++lotesDescartados;
                    break;
                }
            }
            for (auto it = v.begin(); it != v.end();)
                it = it.value().isNull() ? v.erase(it) : std::next(it);
            // A weight no animal has is refused here as at the chute.
            if (v.contains("PESO")) {
                bool ok = false;
                const qint64 kg = v.value("PESO").toLongLong(&ok);
                // A weight that is not a whole number, is negative or exceeds
                // RotinasSisbov::kPesoMaximo refuses the package.
                if (!ok || kg < 0 || kg > RotinasSisbov::kPesoMaximo)
                    throw DbError(QStringLiteral("O pacote não é válido: o animal %1 vem com o peso de %2 kg, e nenhum "
                                                 "animal pesa mais de %3 kg. Nada foi importado.")
                                      .arg(v.value("NRO_SISBOV").toString(), v.value("PESO").toString().left(20))
                                      .arg(RotinasSisbov::kPesoMaximo));
            }
            v.insert("ID_COLETA", r.idColeta);
            const QStringList k = v.keys();
            // Each row is inserted with only its non-null columns, so an omitted column takes the
            // table's default.
            c.execute(QStringLiteral("insert into COLETA_ANIMAIS (%1) values (:%2)").arg(k.join(", "), k.join(", :")), v);
            ++r.linhas;
        }
        // The totals are those of the rows written, not the figures the file states.
        ColetaGravacao::atualizarTotais(c, r.idColeta);
        // Rows whose lots were dropped are reported as a warning, not an error, so the import
        // still completes.
        if (lotesDescartados > 0)
            r.avisos << QStringLiteral("Os lotes de %1 animais da coleta são números da outra instalação e não foram "
                                       "importados: esses animais ficaram sem lote nesta coleta.")
                            .arg(lotesDescartados);
        // Reached only when every farm, producer, animal and row was written.
        tx.commit();
        return r;
    });
}

} // namespace PacoteColeta
