/*
 * Sends one locally recorded operation (a change, a re-identification, a death, a change of
 * possession or a movement notice) to the certifier's server as a digital protocol. It can also
 * later drop the local link to a protocol that the server no longer holds. A static table of
 * Definicao entries gives each kind its local selects and its server tables. enviar reads the
 * local header and inserts a server header to get its number. It then streams animal and GTA rows
 * through Copia as batched multi-row inserts, files a prot_digital_listagem row to get the
 * protocol code, and marks the local row. The server commits first and the local transaction
 * second, and every failure path rolls back the server and throws a DbError phrased for the user.
 */
#include "ProtocoloDigital.h"
#include "core/LinhasNomeadas.h"
#include "core/TDM_Certificadora.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "widgets/Clock.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace ProtocoloDigital {

namespace {

using Colunas = QList<std::pair<QString, QVariant>>;

// Compared with a notice's TIPO in both cabecalhoComunicado and idSisbovDoComunicado, so it must
// match the stored text exactly, accents included.
const QString kFrigorifico = QStringLiteral("Saída para Frigorífico");

// The state registration of a producer x farm pair, as the searches show it.
#define TELVA_INSCRICAO(propriedade, proprietario)                                                                  \
    "(select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = " propriedade                          \
    " and i.COD_PROPRIETARIO = " proprietario " order by i.ID)"

// Characters 9 to 14 of the number's decimal text: the management number (empty below nine digits).
#define TELVA_MANEJO(coluna) "substring(cast(" coluna " as varchar(20)) from 9 for 6)"

// The server-side codes of one farm and one producer, as returned by the certifier's check calls;
// both stay 0 until set.
struct Registros {
    int propriedade = 0;
    int proprietario = 0;
};

// Passed to the header builders during one send. It holds references, so it must not outlive the
// enviar call that builds it.
struct Contexto {
    FbConnection& local;
    TDM_Certificadora& cert;
    const LoginCertificadora& login;
    QDateTime servidor;   // the server's clock when the send began
    QDateTime pc;         // this computer's clock
};

// One kind of operation: where its rows are here and there. The animal and GTA selects name their
// columns as the server's tables do, so each row is copied column by column.
struct Definicao {
    // definicao finds an entry by this field, and each kind appears once in the table.
    TipoOperacao tipo;
    // tabelaLocal and chaveLocal name the local header table and its key. idProtLocal,
    // removerVinculo and enviar's final ID_PROT update all rely on them.
    const char* tabelaLocal;
    const char* chaveLocal;
    const char* cabecalho;       // one row for :CHAVE, with CHAVE and ID_PROT
    // The server header table. chaveRemota is the column that ties the animal rows, the GTA rows
    // and the ID_Prot update to the number returned for the header.
    const char* tabelaRemota;
    const char* chaveRemota;
    const char* animais;         // rows for :CHAVE
    // Run before copying, only to size the progress total.
    const char* contaAnimais;
    const char* tabelaAnimais;
    // Left null for kinds without GTAs. enviar and retirarDoServidor skip GTAs when gtas or
    // tabelaGtas is null.
    const char* gtas = nullptr;
    const char* contaGtas = nullptr;
    const char* tabelaGtas = nullptr;
    // Turns the local header row into server columns, registering the farm and producers with the
    // certifier on the way. enviar puts CGC_PRODUTOR in front of the result.
    Colunas (*colunasCabecalho)(const QVariantMap& h, Contexto& c) = nullptr;
    // Chooses the ID_Sisbov filed with the protocol's listing row.
    QVariant (*idSisbov)(const QVariantMap& h) = nullptr;
};

// Registers the farm and then the producer with the certifier, and only then links them under the
// state registration. The link needs both returned codes, so this order matters. Null values reach
// the checks as 0 through toInt.
Registros registrosDoPar(Contexto& c, const QVariant& propriedade, const QVariant& proprietario,
                         const QVariant& inscricao)
{
    Registros r;
    r.propriedade = c.cert.VerificarCadastroCertificadora_Propriedade(c.local, propriedade.toInt());
    r.proprietario = c.cert.VerificarCadastroCertificadora_Proprietario(c.local, proprietario.toInt());
    c.cert.VerificarCadastroCertificadora_Vinculo(r.propriedade, r.proprietario, inscricao.toString());
    return r;
}

// Header for a change of animals. Unlike the other headers, its DATA_HORA takes this computer's
// clock rather than the server's.
Colunas cabecalhoAlteracao(const QVariantMap& h, Contexto& c)
{
    const Registros r = registrosDoPar(c, h["COD_PROPRIEDADE"], h["COD_PROPRIETARIO"], h["INSCRICAO_ESTADUAL"]);
    // The reason is kept with the change here; the certifier gets it too.
    return {{"COD_PROPRIEDADE", r.propriedade}, {"COD_PROPRIETARIO", r.proprietario}, {"DATA", h["DATA"]},
            {"DATA_HORA", c.pc},                {"Motivo", h["MOTIVO"]}};
}

// Re-identification header: the pair's server codes, the operation date and the server clock.
Colunas cabecalhoReidentificacao(const QVariantMap& h, Contexto& c)
{
    const Registros r = registrosDoPar(c, h["COD_PROPRIEDADE"], h["COD_PROPRIETARIO"], h["INSCRICAO_ESTADUAL"]);
    return {{"COD_PROPRIEDADE", r.propriedade},
            {"COD_PROPRIETARIO", r.proprietario},
            {"DATA", h["DATA"]},
            {"DATA_HORA", c.servidor}};
}

// Death header: the same columns as re-identification, plus DESTINO copied from the local row.
Colunas cabecalhoMorte(const QVariantMap& h, Contexto& c)
{
    const Registros r = registrosDoPar(c, h["COD_PROPRIEDADE"], h["COD_PROPRIETARIO"], h["INSCRICAO_ESTADUAL"]);
    return {{"COD_PROPRIEDADE", r.propriedade},
            {"COD_PROPRIETARIO", r.proprietario},
            {"DATA", h["DATA"]},
            {"DATA_HORA", c.servidor},
            {"DESTINO", h["DESTINO"]}};
}

// Both producers share one farm, so the farm is registered once. It is then linked to the origin
// producer and to the destination producer, each under its own state registration.
Colunas cabecalhoAlteracaoPosse(const QVariantMap& h, Contexto& c)
{
    const int propriedade = c.cert.VerificarCadastroCertificadora_Propriedade(c.local, h["COD_PROPRIEDADE"].toInt());
    const int origem = c.cert.VerificarCadastroCertificadora_Proprietario(c.local, h["COD_PROPRIETARIO"].toInt());
    const int destino =
        c.cert.VerificarCadastroCertificadora_Proprietario(c.local, h["COD_PROPRIETARIO_DESTINO"].toInt());
    c.cert.VerificarCadastroCertificadora_Vinculo(propriedade, origem, h["INSCRICAO_ESTADUAL_ORIGEM"].toString());
    c.cert.VerificarCadastroCertificadora_Vinculo(propriedade, destino, h["INSCRICAO_ESTADUAL_DESTINO"].toString());
    return {{"COD_PROPRIEDADE", propriedade},
            {"COD_PROPRIETARIO", origem},
            {"COD_PROPRIETARIO_DESTINO", destino},
            {"MOTIVO", h["MOTIVO"]},
            {"JUSTIFICATIVA", h["JUSTIFICATIVA"]},
            {"DATA", h["DATA"]},
            {"Data_Hora", c.servidor}};
}

// Notice header. The origin pair always goes through registrosDoPar, and so does the destination
// unless the notice is an exit to a slaughterhouse. COD_COMUNICADO takes the local key, and both
// state registrations are sent as stored locally.
Colunas cabecalhoComunicado(const QVariantMap& h, Contexto& c)
{
    const Registros origem =
        registrosDoPar(c, h["ORIGEM_COD_PROPRIEDADE"], h["ORIGEM_COD_PROPRIETARIO"], h["ORIGEM_INSCR_ESTADUAL"]);
    Registros destino;
    if (h["TIPO"].toString() == kFrigorifico) {
        // A slaughterhouse has no producer: the origin producer stands in, without a link.
        destino.propriedade =
            c.cert.VerificarCadastroCertificadora_Propriedade(c.local, h["DESTINO_COD_PROPRIEDADE"].toInt());
        destino.proprietario = origem.proprietario;
    } else {
        destino = registrosDoPar(c, h["DESTINO_COD_PROPRIEDADE"], h["DESTINO_COD_PROPRIETARIO"],
                                 h["DESTINO_INSCR_ESTADUAL"]);
    }
    return {{"COD_COMUNICADO", h["CHAVE"]},
            {"TIPO", h["TIPO"]},
            {"DATA_COMUNICADO", h["DATA_COMUNICADO"]},
            {"ORIGEM_COD_PROPRIEDADE", origem.propriedade},
            {"ORIGEM_COD_PROPRIETARIO", origem.proprietario},
            {"ORIGEM_INSCR_ESTADUAL", h["ORIGEM_INSCR_ESTADUAL"]},
            {"ORIGEM_DATA_SAIDA", h["ORIGEM_DATA_SAIDA"]},
            {"DESTINO_COD_PROPRIEDADE", destino.propriedade},
            {"DESTINO_COD_PROPRIETARIO", destino.proprietario},
            {"DESTINO_INSCR_ESTADUAL", h["DESTINO_INSCR_ESTADUAL"]},
            {"DESTINO_DATA_CHEGADA", h["DESTINO_DATA_CHEGADA"]}};
}

// Used by the four kinds whose header joins PROPRIEDADES once. When the left join finds no farm,
// the value is null.
QVariant idSisbovDaPropriedade(const QVariantMap& h) { return h["ID_SISBOV"]; }

// Picks the farm the protocol is filed under. Slaughterhouse exits, births and exits to a producer
// use the origin farm, while purchases use the destination farm. Any other TIPO gets a null
// ID_Sisbov.
QVariant idSisbovDoComunicado(const QVariantMap& h)
{
    const QString tipo = h["TIPO"].toString();
    if (tipo == kFrigorifico || tipo == QStringLiteral("Entrada por Nascimentos") ||
        tipo == QStringLiteral("Saída para Produtor/Propriedade"))
        return h["ORIGEM_ID_SISBOV"];
    if (tipo == QStringLiteral("Entrada por Compras"))
        return h["DESTINO_ID_SISBOV"];
    return {};
}

// Finds the kind's entry by linear search. A kind missing from the table throws DbError; enviar,
// idProtLocal and removerVinculo all call this before touching the server.
const Definicao& definicao(TipoOperacao tipo)
{
    // Built once, on the first call. Entries are positional in Definicao's field order, so a new
    // field must be placed to match. The TELVA_MANEJO columns take digits 9 to 14; for example,
    // 105000012345678 gives 234567.
    static const Definicao kDefinicoes[] = {
        {TipoOperacao::Alteracao, "ALTERACOES", "ID_ALTERACAO",
         "select a.ID_ALTERACAO as CHAVE, coalesce(a.ID_PROT, 0) as ID_PROT, a.COD_PROPRIEDADE, a.COD_PROPRIETARIO, "
         "a.DATA, a.MOTIVO, pr.ID_SISBOV, " TELVA_INSCRICAO("a.COD_PROPRIEDADE", "a.COD_PROPRIETARIO") " as INSCRICAO_ESTADUAL "
         "from ALTERACOES a left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = a.COD_PROPRIEDADE "
         "where a.ID_ALTERACAO = :CHAVE",
         "prot_digital_alteracoes", "ID_ALTERACAO",
         // Breeds go by name; a code missing from the breed list goes as it is, never dropping the animal.
         "select aa.NRO_SISBOV, " TELVA_MANEJO("aa.NRO_SISBOV") " as MANEJO, aa.DATA_NASC as DATA_NASCIMENTO, "
         "aa.N_DATA_NASC as DATA_NASCIMENTO_N, aa.DATA_IDENTIFICACAO, aa.N_DATA_IDENTIFICACAO as DATA_IDENTIFICACAO_N, "
         "coalesce((select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = aa.RACA), aa.RACA) as RACA, "
         "coalesce((select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = aa.N_RACA), aa.N_RACA) as RACA_N, "
         "trim(aa.SEXO) as SEXO, trim(aa.N_SEXO) as SEXO_N, aa.REGISTRO, aa.N_REGISTRO as REGISTRO_N "
         "from ALTERACOES_ANIMAIS aa where aa.ID_ALTERACAO = :CHAVE order by aa.NRO_SISBOV, aa.ID",
         "select count(*) from ALTERACOES_ANIMAIS aa where aa.ID_ALTERACAO = :CHAVE",
         "prot_digital_alteracoes_animais", nullptr, nullptr, nullptr, cabecalhoAlteracao, idSisbovDaPropriedade},
        {TipoOperacao::Reidentificacao, "REIDENTIFICACAO", "ID",
         "select r.ID as CHAVE, coalesce(r.ID_PROT, 0) as ID_PROT, r.COD_PROPRIEDADE, r.COD_PROPRIETARIO, r.DATA, "
         "pr.ID_SISBOV, " TELVA_INSCRICAO("r.COD_PROPRIEDADE", "r.COD_PROPRIETARIO") " as INSCRICAO_ESTADUAL "
         "from REIDENTIFICACAO r left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = r.COD_PROPRIEDADE "
         "where r.ID = :CHAVE",
         "prot_digital_reidentificacoes", "ID_REIDENTIFICACAO",
         "select ra.SISBOV_ANTIGO, " TELVA_MANEJO("ra.SISBOV_ANTIGO") " as MANEJO_ANTIGO, ra.SISBOV_NOVO, "
         TELVA_MANEJO("ra.SISBOV_NOVO") " as MANEJO_NOVO, an.RACA, "
         // The sex's word, without the blanks an older database may have left around it.
         "trim(an.SEXO) as SEXO, an.DATA_NASC as DATA_NASCIMENTO, "
         "ra.DATA_REIDENTIFICACAO as DATA_IDENTIFICACAO "
         "from REIDENTIFICACAO_ANIMAIS ra left join ANIMAIS an on an.NRO_SISBOV = ra.SISBOV_NOVO "
         "where ra.REIDENTIFICACAO_ID = :CHAVE order by ra.SISBOV_NOVO, ra.ID",
         "select count(*) from REIDENTIFICACAO_ANIMAIS ra where ra.REIDENTIFICACAO_ID = :CHAVE",
         "prot_digital_reidentificacoes_animais", nullptr, nullptr, nullptr, cabecalhoReidentificacao,
         idSisbovDaPropriedade},
        {TipoOperacao::Morte, "MORTES", "ID",
         "select m.ID as CHAVE, coalesce(m.ID_PROT, 0) as ID_PROT, m.COD_PROPRIEDADE, m.COD_PROPRIETARIO, m.DATA, "
         "m.DESTINO, pr.ID_SISBOV, " TELVA_INSCRICAO("m.COD_PROPRIEDADE", "m.COD_PROPRIETARIO") " as INSCRICAO_ESTADUAL "
         "from MORTES m left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = m.COD_PROPRIEDADE where m.ID = :CHAVE",
         "prot_digital_mortes", "ID_MORTE",
         // Numbers below 9999 stand for animals that died before they were tagged: their sex and age are
         // the notice's own, and they have no breed or birth date.
         "select ma.NRO_SISBOV, ma.TIPO, ma.CAUSA, ma.DATA_MORTE, " TELVA_MANEJO("ma.NRO_SISBOV") " as MANEJO, "
         "case when ma.NRO_SISBOV < 9999 then null else an.RACA end as RACA, "
         "case when ma.NRO_SISBOV < 9999 then ma.SEXO else substring(trim(an.SEXO) from 1 for 1) end as SEXO, "
         "case when ma.NRO_SISBOV < 9999 then ma.IDADE else datediff(month from an.DATA_NASC to ma.DATA_MORTE) end "
         "as IDADE, case when ma.NRO_SISBOV < 9999 then null else an.DATA_NASC end as DATA_NASCIMENTO, ma.FOTO_BRINCO "
         "from MORTES_ANIMAIS ma left join ANIMAIS an on an.NRO_SISBOV = ma.NRO_SISBOV "
         "where ma.ID_MORTE = :CHAVE order by ma.NRO_SISBOV, ma.ID",
         "select count(*) from MORTES_ANIMAIS ma where ma.ID_MORTE = :CHAVE", "prot_digital_mortes_animais", nullptr,
         nullptr, nullptr, cabecalhoMorte, idSisbovDaPropriedade},
        {TipoOperacao::AlteracaoPosse, "ALTERACAOPOSSE", "ID_ALTERACAOPOSSE",
         "select ap.ID_ALTERACAOPOSSE as CHAVE, coalesce(ap.ID_PROT, 0) as ID_PROT, ap.COD_PROPRIEDADE, "
         "ap.COD_PROPRIETARIO, ap.COD_PROPRIETARIO_DESTINO, ap.MOTIVO, ap.JUSTIFICATIVA, ap.DATA, pr.ID_SISBOV, "
         TELVA_INSCRICAO("ap.COD_PROPRIEDADE", "ap.COD_PROPRIETARIO") " as INSCRICAO_ESTADUAL_ORIGEM, "
         TELVA_INSCRICAO("ap.COD_PROPRIEDADE", "ap.COD_PROPRIETARIO_DESTINO") " as INSCRICAO_ESTADUAL_DESTINO "
         "from ALTERACAOPOSSE ap left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = ap.COD_PROPRIEDADE "
         "where ap.ID_ALTERACAOPOSSE = :CHAVE",
         "prot_digital_alteracaoposse", "ID_AlteracaoPosse",
         "select aa.NRO_SISBOV, aa.RACA, substring(trim(aa.SEXO) from 1 for 1) as SEXO, aa.DT_NASCIMENTO, "
         "aa.DT_IDENTIFICACAO "
         "from ALTERACAOPOSSE_ANIMAIS aa where aa.ID_ALTERACAOPOSSE = :CHAVE "
         "order by aa.NRO_SISBOV, aa.ID_ALTERACAOPOSSE_ANIMAL",
         "select count(*) from ALTERACAOPOSSE_ANIMAIS aa where aa.ID_ALTERACAOPOSSE = :CHAVE",
         "prot_digital_alteracaoposse_animais", nullptr, nullptr, nullptr, cabecalhoAlteracaoPosse,
         idSisbovDaPropriedade},
        {TipoOperacao::Comunicado, "COMUNICADOS", "ID_COMUNICADO",
         "select c.ID_COMUNICADO as CHAVE, coalesce(c.ID_PROT, 0) as ID_PROT, c.TIPO, c.DATA_COMUNICADO, "
         "c.ORIGEM_COD_PROPRIEDADE, c.ORIGEM_COD_PROPRIETARIO, c.ORIGEM_INSCR_ESTADUAL, c.ORIGEM_DATA_SAIDA, "
         "c.DESTINO_COD_PROPRIEDADE, c.DESTINO_COD_PROPRIETARIO, c.DESTINO_INSCR_ESTADUAL, c.DESTINO_DATA_CHEGADA, "
         "pro.ID_SISBOV as ORIGEM_ID_SISBOV, prd.ID_SISBOV as DESTINO_ID_SISBOV "
         "from COMUNICADOS c left join PROPRIEDADES pro on pro.COD_PROPRIEDADE = c.ORIGEM_COD_PROPRIEDADE "
         "left join PROPRIEDADES prd on prd.COD_PROPRIEDADE = c.DESTINO_COD_PROPRIEDADE "
         "where c.ID_COMUNICADO = :CHAVE",
         "prot_digital_comunicados", "ID_COMUNICADO",
         "select ca.NRO_SISBOV, " TELVA_MANEJO("ca.NRO_SISBOV") " as MANEJO, ca.RACA, trim(ca.SEXO) as SEXO, "
         "ca.DATA_NASC, "
         "ca.DATA_IDENTIFICACAO, ca.DATA_LIBERACAO from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = :CHAVE "
         "order by ca.NRO_SISBOV, ca.ID",
         "select count(*) from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = :CHAVE",
         "prot_digital_comunicados_animais",
         "select g.UF_GTA, g.NUMERO_GTA, g.SERIE_GTA, g.QUANTIDADE_ANIMAIS, g.DATA_EMISSAO, g.DATA_VENCIMENTO "
         "from COMUNICADOS_GTAS g where g.ID_COMUNICADO = :CHAVE order by g.NUMERO_GTA, g.ID_GTA",
         "select count(*) from COMUNICADOS_GTAS g where g.ID_COMUNICADO = :CHAVE", "prot_digital_comunicados_gtas",
         cabecalhoComunicado, idSisbovDoComunicado},
    };
    for (const Definicao& e : kDefinicoes)
        if (e.tipo == tipo)
            return e;
    throw DbError(QStringLiteral("Tipo de operação desconhecido."));
}

// Rows are sent to the server in groups: one statement per group instead of one per row.
constexpr int kLinhasPorGrupo = 250;
// Pictures make rows heavy; a group closes early so no statement nears the server's packet limit.
constexpr qsizetype kBytesPorGrupo = 4 * 1024 * 1024;

// Rough byte weight of one value, used for the group limit. Byte arrays count their length,
// strings two bytes per UTF-16 unit (so 300 characters count 600), and anything else a flat 8.
qsizetype tamanho(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().size();
    if (v.typeId() == QMetaType::QString)
        return v.toString().size() * 2;
    return 8;
}

// Copies the rows of a local select into a server table, each with the login and its header's key.
class Copia {
public:
    // Keeps references to cert and login, so both must outlive the copy. cabecalho is the server
    // header number placed in every row.
    Copia(TDM_Certificadora& cert, QString tabela, QString chaveCabecalho, const LoginCertificadora& login,
          int cabecalho, QString frase)
        : m_cert(cert), m_tabela(std::move(tabela)), m_chave(std::move(chaveCabecalho)), m_login(login),
          m_cabecalho(cabecalho), m_frase(std::move(frase))
    {
    }

    // Appends one row behind the login's CGC_PRODUTOR and the header number, and flushes once the
    // group reaches 250 rows or 4 MiB. Column names are taken from the first row only, so every
    // later row must have the same columns in the same order.
    void adicionar(const QStringList& colunas, const QVariantList& valores)
    {
        if (m_colunas.isEmpty())
            m_colunas = colunas;
        m_valores << m_login.CGC_PRODUTOR << m_cabecalho;
        for (const QVariant& v : valores) {
            // An empty picture is no picture.
            const bool vazio = v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty();
            m_valores << (vazio ? QVariant() : v);
            // Weighed on the original value; an emptied picture weighs 0 either way.
            m_bytes += tamanho(v);
        }
        // Example: 600 small rows flush at rows 250 and 500, leaving 100 for the caller's final
        // gravar. A row carrying a 5 MB picture flushes on its own.
        if (++m_linhas >= kLinhasPorGrupo || m_bytes >= kBytesPorGrupo)
            gravar();
    }

    // Writes the pending rows as one multi-row insert whose placeholders follow m_valores in
    // order. With nothing pending it returns at once, so an extra call after a flush does nothing.
    void gravar()
    {
        if (m_linhas == 0)
            return;
        QStringList nomes{QStringLiteral("CGC_PRODUTOR"), m_chave};
        nomes << m_colunas;
        // One tuple of placeholders: three selected columns plus the two fixed ones give (?, ?, ?,
        // ?, ?), and the tuple is repeated once per pending row.
        const QString uma = QStringLiteral("(") + QStringList(nomes.size(), QStringLiteral("?")).join(", ") + ")";
        const QString sql = QStringLiteral("insert into %1 (%2) values %3")
                                .arg(m_tabela, nomes.join(", "), QStringList(m_linhas, uma).join(", "));
        // If executar throws, the counters and the pending values are not reset, since the reset
        // comes after.
        m_cert.executar(sql, m_valores, m_frase);
        m_total += m_linhas;
        m_linhas = 0;
        m_bytes = 0;
        m_valores.clear();
    }

    // Rows written so far across all flushes; rows still pending are not counted.
    int total() const { return m_total; }

private:
    TDM_Certificadora& m_cert;
    QString m_tabela, m_chave;
    const LoginCertificadora& m_login;
    int m_cabecalho;
    QString m_frase;
    QStringList m_colunas;
    // Flat values for every pending row: the two leading values of each row, then that row's
    // columns.
    QVariantList m_valores;
    int m_linhas = 0;
    int m_total = 0;
    qsizetype m_bytes = 0;
};

// Thrown from inside the copy loops when the user stops the send.
struct EnvioCancelado {};

// Runs a count select for the key; a null result becomes 0.
int contar(FbConnection& local, const char* sql, int chave)
{
    return local.scalar(QString::fromLatin1(sql), {{"CHAVE", chave}}).toInt();
}

// Streams a local select into a server table, reporting progress as it goes.
int copiar(FbConnection& local, const char* sqlLocal, int chave, Copia& copia, const std::function<void(int)>& avancar)
{
    // The names come from the statement's column metadata and are put in upper case, which the
    // server insert then uses.
    FbStatement st(local, QString::fromUtf8(sqlLocal));
    st.setParam("CHAVE", chave);
    QStringList colunas;
    for (const FbColumn& c : st.columns())
        colunas << c.name.toUpper();
    int n = 0;
    // Each fetched row goes to the copy first and then to the progress callback. The callback may
    // throw EnvioCancelado when the user stops the send.
    st.query([&](QVariantList& linha) {
        copia.adicionar(colunas, linha);
        avancar(++n);
        return true;
    });
    // Flushes the last partial group. The return value is this Copia's running total, which covers
    // every row it wrote.
    copia.gravar();
    return copia.total();
}

// Situation text filed with the protocol; Nenhuma gets an empty string.
QString situacaoDaForma(FormaProtocolo f)
{
    switch (f) {
    case FormaProtocolo::PreEntrada:
        return QStringLiteral("Pré-Entrada no Protocolo");
    case FormaProtocolo::Entrada:
        return QStringLiteral("Entrada no Protocolo");
    case FormaProtocolo::Nenhuma:
        break;
    }
    return {};
}

// Builds the prot_digital_listagem row from common columns (login, server clock, header number,
// animal count) plus columns that depend on the form. For Entrada, DataLimite is the day after
// this computer's date, so a send on the 10th files the 11th.
Colunas linhaProtocolo(const Contexto& c, FormaProtocolo forma, const QVariant& idSisbov, const QVariant& tipo,
                       int numero, int animais)
{
    Colunas l{{"CGC_Produtor", c.login.CGC_PRODUTOR},
              {"ID_Sisbov", idSisbov},
              {"Tipo", tipo},
              {"DataEntrada", c.servidor.date()},
              {"Hora_Entrada", c.servidor.time()},
              {"DataHoraEntrada", c.servidor},
              {"DataHoraUltimaAtualizacao", c.servidor},
              {"Numero", numero},
              {"QTD_Animais", animais}};
    switch (forma) {
    case FormaProtocolo::PreEntrada:
        l.append({{"ID_Departamento", 0}, {"Situacao", situacaoDaForma(forma)}});
        break;
    case FormaProtocolo::Entrada:
        l.append({{"ID_Departamento", 5},
                  {"Situacao", situacaoDaForma(forma)},
                  {"DataLimite", c.pc.date().addDays(1)},
                  {"DataHora_EntradaDepartamento", c.pc},
                  {"Usuario_Nome", c.login.Nome},
                  {"Responsavel_Nome", c.login.Nome},
                  {"Responsavel_CPF", c.login.CGC_PRODUTOR}});
        break;
    // With Nenhuma only the common columns are filed.
    case FormaProtocolo::Nenhuma:
        break;
    }
    return l;
}

// Closing sentence for failures after which nothing was kept on the server; both falhaDoEnvio and
// guardarLocal append it.
const QString kNadaProtocolado = QStringLiteral(
    "Nada foi protocolado: o envio foi desfeito na certificadora e esta operação continua sem protocolo, "
    "pronta para ser enviada de novo.");

// The failure the user reads: what went wrong, then that nothing was kept.
DbError falhaDoEnvio(const DbError& e)
{
    // Connection-loss codes swap the engine's message for a fixed sentence, and other errors keep
    // their own message. The engine text, SQL code and SQL are carried over either way.
    const QString frase = TDM_Certificadora::conexaoPerdida(e.sqlCode())
                              ? QStringLiteral("A conexão com a certificadora caiu durante o envio.")
                              : e.message();
    DbError erro(frase + QStringLiteral("\r\n\r\n") + kNadaProtocolado, e.engineText(), e.sqlCode());
    erro.withSql(e.sql());
    return erro;
}

// Rolls back the send's server transaction; when the connection is already gone it does nothing.
void desfazerRemoto(TDM_Certificadora& cert)
{
    if (cert.conectado())
        cert.Conexao().rollback();
}

// A failure already phrased for the user, passed on as it is.
struct FalhaFinal {
    DbError erro;
};

// Commits the server's transaction. When the answer is lost, a new connection tells whether the
// protocol arrived: a commit that did happen is kept, one that did not is a plain failure.
void confirmarNoServidor(TDM_Certificadora& cert, int idProt)
{
    // When the commit fails, its outcome is unknown, so the server is asked over a new connection
    // whether protocol idProt exists.
    QSqlDatabase db = cert.Conexao();
    if (db.commit())
        return;
    const QSqlError erro = db.lastError();
    const std::optional<bool> gravado = cert.protocoloExisteEmNovaConexao(idProt);
    // Found: the commit did happen, and enviar goes on to the local commit as if it had succeeded.
    if (gravado && *gravado)
        return;
    // No answer: this is thrown as FalhaFinal so that enviar passes it on without adding
    // kNadaProtocolado, which might not be true.
    if (!gravado)
        throw FalhaFinal{DbError(QStringLiteral("A certificadora não confirmou o envio e não foi possível saber se "
                                                "recebeu o protocolo %1.\r\nEsta operação continua sem protocolo "
                                                "neste computador: confira no Protocolo Digital se o protocolo %1 "
                                                "chegou antes de enviá-la de novo.")
                                     .arg(idProt),
                                 erro.text(), erro.nativeErrorCode().toInt())};
    // Known to be absent: a plain DbError, which enviar rephrases into a failure ending with
    // kNadaProtocolado.
    throw DbError(QStringLiteral("A certificadora não confirmou o envio."), erro.text(),
                  erro.nativeErrorCode().toInt());
}

// After the server committed, the local code could not be kept: the whole protocol is taken back so
// no protocol stays filed for an operation that shows none here.
void retirarDoServidor(TDM_Certificadora& cert, const Definicao& e, int idProt, int numero)
{
    // Runs in its own transaction on the same connection, deleting the child rows before the
    // header and then the listing row. Any failure throws DbError with this sentence.
    const QString frase = QStringLiteral("Não foi possível retirar o protocolo %1 da certificadora.").arg(idProt);
    QSqlDatabase db = cert.Conexao();
    if (!db.transaction())
        throw DbError(frase, db.lastError().text());
    const QString chave = QString::fromLatin1(e.chaveRemota);
    // Animal, GTA and header rows are keyed by the header number in chaveRemota, while the listing
    // row is keyed by the protocol code.
    cert.executar(QStringLiteral("delete from %1 where %2 = ?").arg(e.tabelaAnimais, chave), {numero}, frase);
    if (e.tabelaGtas)
        cert.executar(QStringLiteral("delete from %1 where %2 = ?").arg(e.tabelaGtas, chave), {numero}, frase);
    cert.executar(QStringLiteral("delete from %1 where %2 = ?").arg(e.tabelaRemota, chave), {numero}, frase);
    cert.executar("delete from prot_digital_listagem where ID_Prot = ?", {idProt}, frase);
    if (!db.commit())
        throw DbError(frase, db.lastError().text());
}

// Commits the local code after the server committed; should that fail, the protocol is taken back.
void guardarLocal(Transaction& tx, TDM_Certificadora& cert, const Definicao& e, int idProt, int numero)
{
    try {
        tx.commit();
    } catch (const DbError& falhaLocal) {
        try {
            retirarDoServidor(cert, e, idProt, numero);
        } catch (const DbError&) {
            throw FalhaFinal{DbError(QStringLiteral("O protocolo %1 foi gravado na certificadora, mas não foi "
                                                    "possível guardar o seu código neste computador nem retirá-lo "
                                                    "da certificadora.\r\nPeça à certificadora que remova o "
                                                    "protocolo %1 antes de enviar esta operação de novo.")
                                         .arg(idProt),
                                     falhaLocal.engineText())};
        }
        throw FalhaFinal{DbError(QStringLiteral("Não foi possível guardar o código do protocolo neste computador; "
                                                "o protocolo foi retirado da certificadora.\r\n\r\n") +
                                     kNadaProtocolado,
                                 falhaLocal.engineText())};
    }
}

} // namespace

// Listing type text for each kind. Comunicado gets none here, because notices file their own TIPO
// instead.
QString tipoProtocolo(TipoOperacao tipo)
{
    switch (tipo) {
    case TipoOperacao::Alteracao:
        return QStringLiteral("Alteração de Animais");
    case TipoOperacao::Reidentificacao:
        return QStringLiteral("Reidentificação de Animais");
    case TipoOperacao::Morte:
        return QStringLiteral("Morte de Animais");
    case TipoOperacao::AlteracaoPosse:
        return QStringLiteral("Alteração de Posse de Animais");
    case TipoOperacao::Comunicado:
        break;
    }
    return {};
}

// Example: Morte with code 42 gives "Morte de Animais Protocolada com Sucesso!", two carriage
// returns, and then the code line ending in 42.
QString mensagemSucesso(TipoOperacao tipo, int idProt)
{
    const QString inicio = tipo == TipoOperacao::Comunicado ? QStringLiteral("Comunicado Protocolado com Sucesso!")
                                                            : tipoProtocolo(tipo) + " Protocolada com Sucesso!";
    return inicio + QStringLiteral("\r\rCódigo do Protocolo na Certificadora: ") + QString::number(idProt);
}

// Reads the operation's local protocol code, with null read as 0; throws DbError when the local
// row no longer exists.
int idProtLocal(FbConnection& local, const Operacao& operacao)
{
    const Definicao& e = definicao(operacao.tipo);
    const QList<QVariantList> r =
        local.rows(QStringLiteral("select coalesce(ID_PROT, 0) from %1 where %2 = :CHAVE").arg(e.tabelaLocal, e.chaveLocal),
                   {{"CHAVE", operacao.chave}});
    if (r.isEmpty())
        throw DbError(QStringLiteral("A operação %1 não existe mais neste computador.").arg(operacao.chave));
    return r.first().value(0).toInt();
}

// Sends one operation and returns its result, or throws a DbError phrased for the user. A stop
// requested through parar ends in a Cancelado result once the server has been rolled back.
ResultadoEnvio enviar(FbConnection& local, TDM_Certificadora& cert, const Operacao& operacao,
                      const Progresso& progresso, const Parar& parar)
{
    const Definicao& e = definicao(operacao.tipo);
    ResultadoEnvio r;
    const QList<QVariantMap> cab = linhasNomeadas(local, QString::fromUtf8(e.cabecalho), {{"CHAVE", operacao.chave}});
    if (cab.isEmpty())
        throw DbError(QStringLiteral("A operação %1 não existe mais neste computador.").arg(operacao.chave));
    const QVariantMap& h = cab.first();
    // A nonzero ID_PROT means the operation was sent before, so JaEnviada is returned with that
    // code and the server is never contacted.
    if (h["ID_PROT"].toInt() != 0) {
        r.situacao = ResultadoEnvio::Situacao::JaEnviada;
        r.idProt = h["ID_PROT"].toInt();
        return r;
    }
    // Login, connection and current form must all be present. The login is copied and the form
    // read once for the whole send.
    if (!cert.login() || !cert.conectado() || !cert.atual())
        throw DbError(QStringLiteral("Entre no Protocolo Digital da certificadora antes de enviar."));
    const LoginCertificadora login = *cert.login();
    const FormaProtocolo forma = cert.atual()->forma;

    const int animais = contar(local, e.contaAnimais, operacao.chave);
    const int gtas = e.contaGtas ? contar(local, e.contaGtas, operacao.chave) : 0;
    // Progress counts every animal and every GTA, plus two steps for the header and the protocol;
    // 250 animals and 3 GTAs give 255.
    const int total = animais + gtas + 2;
    int feitos = 0;
    // Adds to the progress, reports it and then checks for a stop request. A stop throws
    // EnvioCancelado, which is caught below.
    auto avancar = [&](int passo) {
        feitos += passo;
        if (progresso)
            progresso(total, feitos);
        if (parar && parar())
            throw EnvioCancelado{};
    };
    // Reports only every hundredth row, in steps of 100. n restarts with each copiar call, and
    // rows after the last full hundred are covered when feitos is reset below.
    auto aCada100 = [&](int n) {
        if (n % 100 == 0)
            avancar(100);
    };

    // Every server write from here to confirmarNoServidor shares this transaction, so one rollback
    // removes the header, the rows and the listing row together.
    QSqlDatabase db = cert.Conexao();
    if (!db.transaction())
        throw falhaDoEnvio(DbError(QStringLiteral("A certificadora não abriu a transação do envio."),
                                   db.lastError().text(), db.lastError().nativeErrorCode().toInt()));
    try {
        // Both clocks are read once, so all time columns of this send agree.
        Contexto c{local, cert, login, cert.DataHora_Certificadora(), Clock::now()};
        Colunas cabecalho{{"CGC_PRODUTOR", login.CGC_PRODUTOR}};
        cabecalho.append(e.colunasCabecalho(h, c));
        // The server header goes first because its returned number keys the animal rows, the GTA
        // rows and the listing row.
        const int numero =
            cert.inserir(e.tabelaRemota, cabecalho, QStringLiteral("A certificadora recusou o cabeçalho da operação."));
        avancar(1);

        Copia copiaAnimais(cert, e.tabelaAnimais, e.chaveRemota, login, numero,
                           QStringLiteral("A certificadora recusou os animais da operação."));
        const int copiados = copiar(local, e.animais, operacao.chave, copiaAnimais, aCada100);
        int copiadasGtas = 0;
        if (e.gtas) {
            Copia copiaGtas(cert, e.tabelaGtas, e.chaveRemota, login, numero,
                            QStringLiteral("A certificadora recusou as GTAs do comunicado."));
            copiadasGtas = copiar(local, e.gtas, operacao.chave, copiaGtas, aCada100);
        }
        // Sets progress to all rows plus the header, whatever the hundred-step reports reached.
        // With 250 animals and 3 GTAs the reports stood at 201, and this sets 254.
        feitos = animais + gtas + 1;

        // Notices file their own TIPO text; the other kinds file tipoProtocolo's text.
        const QVariant tipo = operacao.tipo == TipoOperacao::Comunicado ? h["TIPO"] : QVariant(tipoProtocolo(e.tipo));
        // The listing row yields the protocol code. QTD_Animais counts only the copied animals,
        // not the GTAs.
        const int idProt =
            cert.inserir("prot_digital_listagem", linhaProtocolo(c, forma, e.idSisbov(h), tipo, numero, copiados),
                         QStringLiteral("A certificadora recusou o protocolo."));
        // Writes the protocol code back into the server header, keyed by its number.
        cert.executar(QStringLiteral("update %1 set ID_Prot = ? where %2 = ?").arg(e.tabelaRemota, e.chaveRemota),
                      {idProt, numero}, QStringLiteral("A certificadora não gravou o código do protocolo."));
        avancar(1);

        // The local code is set in a transaction that commits only after the server has committed.
        // Setting it first holds the row, so nothing can keep the local commit from following.
        Transaction tx(local);
        // The condition on ID_PROT being 0 marks the row only if no other send marked it first.
        // Any count other than 1 aborts before the server commit.
        const qint64 marcados = local.execute(
            QStringLiteral("update %1 set ID_PROT = :PROT where %2 = :CHAVE and coalesce(ID_PROT, 0) = 0")
                .arg(e.tabelaLocal, e.chaveLocal),
            {{"PROT", idProt}, {"CHAVE", operacao.chave}});
        if (marcados != 1)
            throw DbError(QStringLiteral("Esta operação foi protocolada ou apagada por outro usuário enquanto era "
                                         "enviada."));
        // Committing the server first means a lost server commit never leaves a local code for a
        // protocol that does not exist.
        confirmarNoServidor(cert, idProt);
        guardarLocal(tx, cert, e, idProt, numero);

        r.idProt = idProt;
        r.numero = numero;
        r.animais = copiados;
        r.gtas = copiadasGtas;
        r.mensagem = mensagemSucesso(operacao.tipo, idProt);
        if (progresso)
            progresso(total, total);
        return r;
    } catch (const EnvioCancelado&) {
        desfazerRemoto(cert);
        r.situacao = ResultadoEnvio::Situacao::Cancelado;
        return r;
    } catch (const FalhaFinal& f) {
        desfazerRemoto(cert);
        throw f.erro;
    } catch (const DbError& erro) {
        desfazerRemoto(cert);
        throw falhaDoEnvio(erro);
    }
}

// Clears the local link only when the server no longer holds the protocol. Returns SemProtocolo
// when there is no local code, AindaExiste when the server still has it, and Removido when the
// local row was cleared.
ResultadoRemocao removerVinculo(FbConnection& local, TDM_Certificadora& cert, const Operacao& operacao)
{
    const Definicao& e = definicao(operacao.tipo);
    const int idProt = idProtLocal(local, operacao);
    if (idProt == 0)
        return ResultadoRemocao::SemProtocolo;
    if (!cert.login() || !cert.conectado())
        throw DbError(QStringLiteral("Entre no Protocolo Digital da certificadora antes de remover o vínculo."));
    if (cert.protocoloExiste(idProt))
        return ResultadoRemocao::AindaExiste;
    Transaction tx(local);
    // Matching on the code read earlier leaves the row alone if its code has changed since; n is
    // then 0 and the result is SemProtocolo.
    const qint64 n = local.execute(
        QStringLiteral("update %1 set ID_PROT = 0 where %2 = :CHAVE and ID_PROT = :PROT").arg(e.tabelaLocal, e.chaveLocal),
        {{"CHAVE", operacao.chave}, {"PROT", idProt}});
    tx.commit();
    return n == 1 ? ResultadoRemocao::Removido : ResultadoRemocao::SemProtocolo;
}

} // namespace ProtocoloDigital
