// The registry's PDF documents in the central data module: the extract of living animals and the
// documents of a numbering request are read by the parsers (ParserExtrato, ParserSolicitacao) and
// their rows put into the in-memory tables the calling screens read.
#include "core/ChaveCadastro.h"
#include "core/ParserExtrato.h"
#include "core/ParserSolicitacao.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "data/DbError.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <memory>

namespace {

// Why the last extract conversion gave no text; ImportarBND repeats it instead of reporting an
// empty extract.
QString g_erroConversao;

// Progress in the main window's status bar. Every call lets pending window messages through: that
// is where a cancel button of the calling screen gets to set its flag.
void mostrarProgresso(int maximo, int posicao)
{
    // A document of one line (or none) still draws an empty bar, not a busy indicator.
    if (DM)
        DM->ProgressoMaximoPosicao(std::max(1, maximo), posicao);
}

// Updates only the position while a parser steps through lines. The maximum from the last
// mostrarProgresso stays, and TDM::ProgressoPosicao clamps the value into it.
void moverProgresso(int posicao)
{
    // With no DM the call does nothing, so the parsers can report progress without checking for
    // it.
    if (DM)
        DM->ProgressoPosicao(posicao);
}

// Goes through TDM::TextoStatus, which stores the text and also lets pending window messages
// through.
void mostrarTexto(const QString& texto)
{
    if (DM)
        DM->TextoStatus(texto);
}

// Puts the three forwarding functions into the callback set the parsers take, so a parser reports
// progress without depending on TDM. Each conversion or import builds a fresh set.
ParserComum::Progresso progressoBarraStatus()
{
    ParserComum::Progresso p;
    p.maximoPosicao = mostrarProgresso;
    p.posicao = moverProgresso;
    p.texto = mostrarTexto;
    return p;
}

// The text buffers: MemoPDF is not kept (the parsers read page text straight into cleaned lines),
// MemoTXT holds the cleaned lines.
void guardarLinhas(const QStringList& linhas)
{
    // Both buffers are cleared before filling, so no line of a previous document remains. Callers
    // pass an empty list when they only want the buffers reset.
    DM->MemoPDF.Clear();
    DM->MemoTXT.Clear();
    for (const QString& l : linhas)
        DM->MemoTXT.Add(l);
}

// ImportarBND and importarLayout parse whatever the last conversion left in MemoTXT.
// ConverterExtratoVivosPDF or ImportarSolicitacoes must therefore run first, and after a
// conversion that yielded no text this list is empty.
QStringList linhasConvertidas() { return DM->MemoTXT.Lines; }

// Prefers the full text of the database error and falls back to the short message when the full
// text is empty.
QString mensagemDe(const DbError& e)
{
    return e.fullText().isEmpty() ? e.message() : e.fullText();
}

// An absent count becomes a null field value rather than 0, so the grid cell stays blank.
QVariant opcional(const std::optional<qint32>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// An empty string is stored as null. For example, an animal without a STATUS gets a null field,
// not an empty-string value.
QVariant textoOuNulo(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// A date the parser could not fill (an invalid QDate) is stored as null.
QVariant dataOuNula(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// ---- database look-ups: every value read from a document is bound as a parameter

std::optional<QString> primeiroTexto(const QList<QVariantList>& linhas)
{
    // Only the first column of the first row counts. Further matching rows are ignored, and no
    // rows gives nullopt.
    if (linhas.isEmpty())
        return std::nullopt;
    return linhas.first().value(0).toString();
}

// Builds the look-up callbacks ParserExtrato calls while it reads. Each lambda holds the
// connection by reference, so the returned object must not outlive the FbConnection; here it lives
// only for the duration of importarBND.
ParserExtrato::ConsultasExtrato consultasExtrato(FbConnection& conexao)
{
    ParserExtrato::ConsultasExtrato c;
    // The producer is the one the save keeps: its CPF/CNPJ compared without the blanks around it, here and there.
    c.inscricaoCadastrada = [&conexao](qint32 idSisbov, const QString& cpfCgc) -> std::optional<QString> {
        // When no producer matches the CPF/CNPJ, the answer is nullopt and no inscription query is
        // run.
        const std::optional<int> produtor = ChaveCadastro::produtorPorCpfCnpj(conexao, cpfCgc);
        if (!produtor)
            return std::nullopt;
        // The row must match both the property, found by its SISBOV id, and the producer found
        // above.
        return primeiroTexto(conexao.rows(
            "select i.INSCRICAO from INSCRICOES i "
            "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = i.COD_PROPRIEDADE "
            "where pr.ID_SISBOV = :ID_SISBOV and i.COD_PROPRIETARIO = :P",
            {{"ID_SISBOV", idSisbov}, {"P", *produtor}}));
    };
    c.inscricaoListaAptas = [&conexao](qint32 idSisbov, const QString& cpfCgc) -> std::optional<QString> {
        // semBrancos strips the blanks around the key. The SQL trims the column, so a key stored
        // with surrounding spaces still matches.
        const QString chave = ChaveCadastro::semBrancos(cpfCgc);
        if (chave.size() > ChaveCadastro::kTamanhoCpfCnpj)
            return std::nullopt;   // no row of the list holds so long a key
        return primeiroTexto(conexao.rows(
            "select l.INSCRICAO from LISTA_APTAS l where l.ID_SISBOV = :ID_SISBOV and trim(l.CPF_CGC) = :CPF_CGC",
            {{"ID_SISBOV", idSisbov}, {"CPF_CGC", chave}}));
    };
    // The breed list is read once per document, in the order the breed look-ups expect.
    auto racas = std::make_shared<std::optional<QList<RotinasSisbov::Raca>>>();
    // The cache is held by shared_ptr, so copies of this callback share one list. It is loaded on
    // the first breed look-up only; a document that asks for no breed never queries LISTA_RACA.
    c.racaCodigo = [&conexao, racas](const QString& descricao) {
        if (!*racas) {
            QList<RotinasSisbov::Raca> lista;
            for (const QVariantList& l :
                 conexao.rows("select CODIGO, upper(DESCRICAO) as DESCRICAO from LISTA_RACA order by DESCRICAO"))
                lista.append({l.value(0).toString(), l.value(1).toString().toUpper()});
            *racas = std::move(lista);
        }
        // The cached list is passed as read, uppercased both in SQL and again in C++. The match
        // itself is done by RotinasSisbov.
        return RotinasSisbov::RetornaRacaDescricao(descricao, **racas);
    };
    return c;
}

// Same pattern for ParserSolicitacao: callbacks bound to the connection by reference, valid only
// while it lives.
ParserSolicitacao::ConsultasSolicitacao consultasSolicitacao(FbConnection& conexao)
{
    ParserSolicitacao::ConsultasSolicitacao c;
    // Returns every ANIMAIS row whose number lies between primeiro and ultimo inclusive (SQL
    // between), keyed by number with its UTILIZADO text. If primeiro > ultimo the hash is empty,
    // and a repeated number keeps the last row read, since insert replaces.
    c.animaisNoIntervalo = [&conexao](qint64 primeiro, qint64 ultimo) {
        QHash<qint64, QString> r;
        for (const QVariantList& l : conexao.rows(
                 "select NRO_SISBOV, UTILIZADO from ANIMAIS where NRO_SISBOV between :PRIMEIRO and :ULTIMO",
                 {{"PRIMEIRO", qlonglong(primeiro)}, {"ULTIMO", qlonglong(ultimo)}}))
            r.insert(l.value(0).toLongLong(), l.value(1).toString());
        return r;
    };
    // Gives the property's RAZAO_SOCIAL and the owner's name for that property and producer. It
    // returns nullopt when the producer or the inscription is not found, and reads only the first
    // row.
    c.nomesDaInscricao = [&conexao](qint32 idSisbov, const QString& cpfCgc)
        -> std::optional<ParserSolicitacao::ConsultasSolicitacao::Nomes> {
        const std::optional<int> produtor = ChaveCadastro::produtorPorCpfCnpj(conexao, cpfCgc);
        if (!produtor)
            return std::nullopt;
        const QList<QVariantList> l = conexao.rows(
            "select pr.RAZAO_SOCIAL, pt.NOME_PRO from INSCRICOES i "
            "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = i.COD_PROPRIEDADE "
            "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = i.COD_PROPRIETARIO "
            "where pr.ID_SISBOV = :SISBOV and i.COD_PROPRIETARIO = :P",
            {{"SISBOV", idSisbov}, {"P", *produtor}});
        if (l.isEmpty())
            return std::nullopt;
        return ParserSolicitacao::ConsultasSolicitacao::Nomes{l.first().value(0).toString(),
                                                             l.first().value(1).toString()};
    };
    return c;
}

// ---- filling the in-memory tables

// While the extract's rows go in, the animals table neither follows its master nor keeps its order
// (each appended row would otherwise re-sort the whole table and be hidden by the master's filter);
// both come back when the filling ends, however it ends, and the master is left on its first row.
class PreenchimentoExtrato {
public:
    // Saves the master link and both index orders before clearing, so the destructor can restore
    // them. Because the constructor empties both tables, every later return of the caller, error
    // returns included, leaves them empty or freshly filled, never holding an older extract.
    PreenchimentoExtrato(Dataset* relacoes, Dataset* animais)
        : m_relacoes(relacoes),
          m_animais(animais),
          m_master(animais->masterSource()),
          m_masterFields(animais->masterFields()),
          m_detailFields(animais->detailFields()),
          m_indiceRelacoes(relacoes->indexFieldNames()),
          m_indiceAnimais(animais->indexFieldNames())
    {
        // Any pending edit or insert is cancelled first, so no half-edited row survives into the
        // emptied tables.
        m_relacoes->cancel();
        m_animais->cancel();
        m_animais->setMasterSource(nullptr);
        m_animais->setIndexFieldNames(QString());
        m_relacoes->setIndexFieldNames(QString());
        m_relacoes->emptyTable();
        m_animais->emptyTable();
    }
    // Restores the indexes before the master link, so re-linking applies to an already ordered
    // table. m_relacoes is positioned on its first row before the link returns.
    ~PreenchimentoExtrato()
    {
        m_relacoes->cancel();
        m_animais->cancel();
        m_relacoes->setIndexFieldNames(m_indiceRelacoes);
        m_relacoes->first();
        m_animais->setIndexFieldNames(m_indiceAnimais);
        // A table that had no master before stays unlinked.
        if (m_master)
            m_animais->setMasterSource(m_master, m_masterFields, m_detailFields);
        m_animais->first();
    }
    PreenchimentoExtrato(const PreenchimentoExtrato&) = delete;
    PreenchimentoExtrato& operator=(const PreenchimentoExtrato&) = delete;

    // Used when a fill fails partway, to drop the rows already written so a partial extract is not
    // shown. The destructor still restores order and link afterwards.
    void esvaziar()
    {
        m_relacoes->cancel();
        m_animais->cancel();
        m_relacoes->emptyTable();
        m_animais->emptyTable();
    }

private:
    Dataset* m_relacoes;
    Dataset* m_animais;
    Dataset* m_master;
    QString m_masterFields, m_detailFields;
    QString m_indiceRelacoes, m_indiceAnimais;
};

// Writes one row through field pointers found once, so a table of tens of thousands of rows is not
// searched by name for every value.
class Gravador {
public:
    // The i-th name here pairs with the i-th value given to gravar.
    Gravador(Dataset* tabela, const QStringList& campos) : m_tabela(tabela)
    {
        for (const QString& c : campos)
            m_campos.append(&tabela->fieldByName(c));
    }
    // Values beyond the number of fields, and fields beyond the number of values, are skipped; the
    // skipped fields of the new row are left unset.
    void gravar(const QVariantList& valores)
    {
        // Each row is appended and posted on its own, so a failure partway leaves the rows posted
        // before it in the table.
        m_tabela->append();
        for (int i = 0; i < m_campos.size() && i < valores.size(); ++i)
            m_campos[i]->setValue(valores[i]);
        m_tabela->post();
    }

private:
    Dataset* m_tabela;
    QList<Field*> m_campos;
};

// Relations are written first, then animals. Each value list must keep the order of its field
// names; for example, the ninth value, PDF_FEMEAS, goes to the ninth field.
void preencherExtrato(Dataset* relacoes, Dataset* animais, const ParserExtrato::ResultadoExtrato& r)
{
    Gravador rel(relacoes, {"PROPRIEDADE_NOME", "CERTIFICADORA", "PROPRIEDADE_NIRF", "PROPRIEDADE_IDSISBOV",
                            "PROPRIETARIO_NOME", "PROPRIETARIO_CGC", "CIDADE", "UF", "PDF_FEMEAS", "PDF_MACHOS",
                            "PDF_TOTAL", "TOTAL_ANIMAIS", "TOTAL_FEMEAS", "TOTAL_MACHOS", "PROCESSADO",
                            "IMPORTADO", "IMPORTAR", "INSCRICAO"});
    // Values the parser may leave absent or empty go through opcional or textoOuNulo; the rest are
    // written as they are.
    for (const ParserExtrato::RelacaoExtrato& x : r.relacoes)
        rel.gravar({x.PROPRIEDADE_NOME, x.CERTIFICADORA, textoOuNulo(x.PROPRIEDADE_NIRF), x.PROPRIEDADE_IDSISBOV,
                    x.PROPRIETARIO_NOME, x.PROPRIETARIO_CGC, x.CIDADE, x.UF, opcional(x.PDF_FEMEAS),
                    opcional(x.PDF_MACHOS), opcional(x.PDF_TOTAL), x.TOTAL_ANIMAIS, x.TOTAL_FEMEAS,
                    x.TOTAL_MACHOS, x.PROCESSADO, x.IMPORTADO, x.IMPORTAR, textoOuNulo(x.INSCRICAO)});

    Gravador ani(animais, {"IDSISBOV", "CGC", "NRO_SISBOV", "NRO_MANEJO", "DT_NASCIMENTO", "DT_INCLUSAO", "RACA",
                           "SEXO", "ON_DT_IDENTIFICACAO", "ON_DATA_LIBERACAO", "ONLINE", "IMPORTOU", "STATUS",
                           "DIA", "NUMERO", "TIPO_IDENTIFICACAO"});
    // NRO_SISBOV is cast to qlonglong so the variant carries a 64-bit integer.
    for (const ParserExtrato::AnimalExtrato& a : r.animais)
        ani.gravar({a.IDSISBOV, a.CGC, qlonglong(a.NRO_SISBOV), a.NRO_MANEJO, dataOuNula(a.DT_NASCIMENTO),
                    dataOuNula(a.DT_INCLUSAO), a.RACA, a.SEXO, dataOuNula(a.ON_DT_IDENTIFICACAO),
                    dataOuNula(a.ON_DATA_LIBERACAO), a.ONLINE, a.IMPORTOU, textoOuNulo(a.STATUS),
                    textoOuNulo(a.DIA), textoOuNulo(a.NUMERO), textoOuNulo(a.TIPO_IDENTIFICACAO)});
}

// Appends one row per number and does not empty the table; both callers empty it before parsing.
void preencherSolicitacao(Dataset* tabela, const std::vector<ParserSolicitacao::NumeroSolicitacao>& numeros)
{
    Gravador g(tabela, {"Certificadora", "Certificadora_CNPJ", "Solicitacao", "Data", "NIRF", "ID_SISBOV",
                        "Propriedade", "CPF", "Proprietario", "NRO_SISBOV", "MANEJO", "STATUS", "LOCAL",
                        "QTD_Autorizada", "QTD_Certificadora", "QTD_Uso", "QTD_Cancelada"});
    for (const ParserSolicitacao::NumeroSolicitacao& n : numeros)
        g.gravar({textoOuNulo(n.Certificadora), textoOuNulo(n.Certificadora_CNPJ), opcional(n.Solicitacao),
                  dataOuNula(n.Data), textoOuNulo(n.NIRF), opcional(n.ID_SISBOV), textoOuNulo(n.Propriedade),
                  textoOuNulo(n.CPF), textoOuNulo(n.Proprietario), qlonglong(n.NRO_SISBOV), textoOuNulo(n.MANEJO),
                  textoOuNulo(n.STATUS), textoOuNulo(n.LOCAL), opcional(n.QTD_Autorizada),
                  opcional(n.QTD_Certificadora), opcional(n.QTD_Uso), opcional(n.QTD_Cancelada)});
}

} // namespace

// Converts the PDF into cleaned lines in MemoTXT for a later ImportarBND. On success the in-memory
// tables are left untouched.
void TDM::ConverterExtratoVivosPDF(const QString& Arquivo)
{
    // The error and the buffers are reset before the conversion, so a failure cannot leave the
    // previous document's text behind.
    ErroDocumento.clear();
    guardarLinhas({});
    ParserExtrato::ResultadoConversao r;
    try {
        // The cancel flag is passed by pointer. The screen's button can set it during the message
        // processing that each progress call performs.
        r = ParserExtrato::converterExtratoVivosPDF(Arquivo, progressoBarraStatus(), &Repasse.CancelarConversao);
    } catch (const std::exception& e) {
        // Any std::exception raised while reading becomes an error message naming the file instead
        // of propagating.
        r = {};
        r.erro = QStringLiteral("Não foi possível ler o arquivo \"%1\":\n%2").arg(Arquivo, QString::fromUtf8(e.what()));
    }
    // Whatever lines the parser returned are stored, even when it also reports an error.
    guardarLinhas(r.linhas);
    // Remembered for ImportarBND, which shows this reason when it finds no lines.
    g_erroConversao = r.erro;
    if (!r.erro.isEmpty()) {
        // Rows of an earlier document must not pass for this one's.
        ErroDocumento = r.erro;
        Repasse.ArquivoPDF.clear();
        MemTableRelacoes->cancel();
        MemTableAnimais->cancel();
        MemTableAnimais->emptyTable();
        MemTableRelacoes->emptyTable();
        // Leaves an empty progress bar after the failure.
        mostrarProgresso(100, 0);
        return;
    }
    // The file name is recorded only when the conversion succeeded.
    Repasse.ArquivoPDF = r.arquivo;
}

// Parses the lines of the last conversion into relations and animals, and reports failures through
// ErroDocumento. Exceptions other than DbError propagate, after the destructor of preenchimento
// has restored the tables' order and link.
void TDM::ImportarBND()
{
    ErroDocumento.clear();
    const QStringList linhas = linhasConvertidas();
    // Created before parsing, so the tables are already empty when any of the returns below is
    // taken.
    PreenchimentoExtrato preenchimento(MemTableRelacoes, MemTableAnimais);
    ParserExtrato::ResultadoExtrato r;
    try {
        r = ParserExtrato::importarBND(linhas, consultasExtrato(*Conexao), progressoBarraStatus(),
                                       &Repasse.CancelarImportacao);
    } catch (const DbError& e) {
        ErroDocumento = mensagemDe(e);
        mostrarProgresso(100, 0);
        return;
    }
    if (!r.erro.isEmpty()) {
        ErroDocumento = r.erro;
        return;
    }
    // No relation without a cancel means the text was not an extract. A cancelled import that read
    // nothing returns with empty tables and no error.
    if (r.relacoes.empty() && !r.cancelado) {
        // For example, a conversion that failed produced no lines and set g_erroConversao, so that
        // reason is shown. Lines that are present but not recognised give the generic message.
        ErroDocumento = linhas.isEmpty() && !g_erroConversao.isEmpty()
            ? g_erroConversao
            : QStringLiteral("O texto convertido não traz a propriedade e o produtor de um Extrato de Animais "
                             "Vivos; nada foi carregado.");
        return;
    }
    try {
        // The fill runs only after parsing ends, so every look-up is done before the first row is
        // written.
        preencherExtrato(MemTableRelacoes, MemTableAnimais, r);
    } catch (const DbError& e) {
        // Drops the rows already posted, so no partial extract is shown.
        preenchimento.esvaziar();
        ErroDocumento = mensagemDe(e);
    }
}

// Loads an extract that is already parsed. Unlike ImportarBND, it sets no ErroDocumento: any
// exception propagates after the tables are emptied, and the destructor restores their order and
// link while unwinding.
void TDM::CarregarExtrato(const ParserExtrato::ResultadoExtrato& Extrato)
{
    PreenchimentoExtrato preenchimento(MemTableRelacoes, MemTableAnimais);
    try {
        preencherExtrato(MemTableRelacoes, MemTableAnimais, Extrato);
    } catch (...) {
        preenchimento.esvaziar();
        throw;
    }
}

// Reads and parses a numbering-request PDF in one step. The table is emptied before parsing, so
// any failure leaves it empty. It uses the same cancel flag as the extract conversion.
void TDM::ImportarSolicitacoes(const QString& Arquivo, const QString& IDSisbov, const QString& CGC)
{
    ErroDocumento.clear();
    guardarLinhas({});
    MemTableSolicitacao->cancel();
    MemTableSolicitacao->emptyTable();
    ParserSolicitacao::ResultadoSolicitacao r;
    try {
        r = ParserSolicitacao::importarSolicitacoes(Arquivo, IDSisbov, CGC, consultasSolicitacao(*Conexao),
                                                    progressoBarraStatus(), &Repasse.CancelarConversao);
    } catch (const DbError& e) {
        ErroDocumento = mensagemDe(e);
        mostrarProgresso(100, 0);
        return;
    }
    guardarLinhas(r.linhas);
    // The file name is kept only when the parser produced lines, and it is set before the error
    // check. For example, a file that gave no text clears ArquivoPDF, while a file with text but a
    // parse error keeps it.
    Repasse.ArquivoPDF = r.linhas.isEmpty() ? QString() : r.arquivo;
    if (!r.erro.isEmpty()) {
        ErroDocumento = r.erro;
        return;
    }
    try {
        preencherSolicitacao(MemTableSolicitacao, r.numeros);
    } catch (const DbError& e) {
        MemTableSolicitacao->cancel();
        MemTableSolicitacao->emptyTable();
        ErroDocumento = mensagemDe(e);
    }
    // Runs after a failed fill too, on the emptied table.
    MemTableSolicitacao->first();
}

namespace {

using ParserDeSolicitacao = ParserSolicitacao::ResultadoSolicitacao (*)(
    const QStringList&, const QString&, const QString&, const ParserSolicitacao::ConsultasSolicitacao&,
    const ParserComum::Progresso&);

// Parses the already converted lines with one solicitation layout and fills tabela. It returns the
// error text, empty on success. The parser type takes no cancel flag, so these layouts cannot be
// cancelled.
QString importarLayout(Dataset* tabela, FbConnection& conexao, ParserDeSolicitacao parser, const QString& PSisbov,
                       const QString& PCGC)
{
    tabela->cancel();
    tabela->emptyTable();
    ParserSolicitacao::ResultadoSolicitacao r;
    try {
        // With no earlier conversion, the parser receives an empty list.
        r = parser(linhasConvertidas(), PSisbov, PCGC, consultasSolicitacao(conexao), progressoBarraStatus());
    } catch (const DbError& e) {
        mostrarProgresso(100, 0);
        return mensagemDe(e);
    }
    if (!r.erro.isEmpty())
        return r.erro;
    try {
        preencherSolicitacao(tabela, r.numeros);
    } catch (const DbError& e) {
        tabela->cancel();
        tabela->emptyTable();
        return mensagemDe(e);
    }
    tabela->first();
    return QString();
}

} // namespace

// Summary layout; the result, empty or not, replaces ErroDocumento.
void TDM::ImportarSolicitacoesResumo(const QString& PSisbov, const QString& PCGC)
{
    ErroDocumento = importarLayout(MemTableSolicitacao, *Conexao, &ParserSolicitacao::importarSolicitacoesResumo,
                                   PSisbov, PCGC);
}

// Listing layout; same handling as the summary.
void TDM::ImportarSolicitacoesListagem(const QString& PSisbov, const QString& PCGC)
{
    ErroDocumento = importarLayout(MemTableSolicitacao, *Conexao, &ParserSolicitacao::importarSolicitacoesListagem,
                                   PSisbov, PCGC);
}
