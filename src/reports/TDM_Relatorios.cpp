/*
 * Builds and shows the printable documents: movement communications, deaths, re-identifications,
 * animal changes, farm inventories and collection sheets. Each print method runs its work inside
 * `executar`, composes SQL text from the fragments below and opens it through `abrirDocumento`.
 * The header goes into QryPrincipal, the animal rows into QrySegunda and an optional third list
 * such as GTAs into QryTerceira. `mostrar` then binds them to the report as "C", "A" and "G" and
 * shows a maximised modal preview. The four query datasets are shared by every document and are
 * reset before each one, so a document's data stays open only until the next print starts. The two
 * input-dialog members keep the last values entered between calls.
 */
#include "TDM_Relatorios.h"
#include "RelatoriosSql.h"
#include "ReportPreview.h"
#include "SelecaoVia.h"
#include "Tfrm_Vias_ERAS_Certificadora.h"
#include "Tfrm_AnexoXICarga.h"
#include "Tfrm_Vias_ERAS_Frigorifico.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Clock.h"
#include "widgets/ModalForms.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

// Set by the constructor; the destructor clears it only while it still points at the instance
// being destroyed.
TDM_Relatorios* DM_Relatorios = nullptr;

using namespace RelatoriosSql;

namespace {

// ---------------------------------------------------------------------------------------- SQL fragments

// Farm and producer of one side of a communication, each column named with the side's prefix.
QString colunasPropriedade(const QString& p, const QString& prefixo)
{
    // Placeholders are filled in order: alias, prefix, document-type label and NIRF digits. With
    // "op" and "ORIGEM_", for example, the first column becomes `op.RAZAO_SOCIAL as
    // ORIGEM_RAZAO_SOCIAL`. The fragment ends with a comma, so the caller must always follow it
    // with another column.
    return QStringLiteral("  %1.RAZAO_SOCIAL as %2RAZAO_SOCIAL, %1.ID_SISBOV as %2ID_SISBOV, %4 as %2NIRF,\n"
                          "  %3 as %2TIPODOCPROPRIEDADE, %1.CIDADE_FAZ as %2CIDADE_FAZ, %1.ESTADO_FAZ as %2ESTADO_FAZ,")
        .arg(p, prefixo, rotuloPropriedade(p), numero(p + ".NIRF"));
}

QString colunasProprietario(const QString& t, const QString& prefixo)
{
    // Same scheme for the producer: alias, prefix, label from `rotuloProprietario`, CPF/CGC
    // digits. It also ends with a comma.
    return QStringLiteral("  %1.NOME_PRO as %2NOME_PRO, %3 as %2TIPODOCPROPRIETARIO, %4 as %2CPF_CGC,")
        .arg(t, prefixo, rotuloProprietario(t), numero(t + ".CPF_CGC"));
}

// The age class of a number of months; none for a negative or missing age.
QString classeEra(const QString& meses)
{
    // The case has no else, so a null or negative month count yields null. 12 gives '0 a 12
    // Meses', 24 gives '13 a 24 Meses' and 37 gives '+36 Meses', so 36 itself still falls in the
    // 25–36 class.
    return QStringLiteral("case when %1 between 0 and 12 then '0 a 12 Meses' when %1 between 13 and 24 then "
                          "'13 a 24 Meses' when %1 between 25 and 36 then '25 a 36 Meses' when %1 >= 37 then "
                          "'+36 Meses' end")
        .arg(meses);
}

// Counts by sex and age band of the rows of `a`: QTD, QTD_MACHOS, QTD_FEMEAS and QTD_MACHOS_00A04 ...
// QTD_FEMEAS_36A99. The last band ends at `ultimaIdade` (none when 0).
QString contagensPorFaixa(const QString& idade, int ultimaIdade)
{
    // A band is inclusive at both ends. An `ate` of 0 marks an open-ended band.
    struct Faixa {
        const char* sufixo;
        int de, ate;
    };
    // The "36A99" band starts at 37, so 36 months counts in 25A36. Only this last band takes
    // `ultimaIdade`: 0 makes it `>= 37`, while 999 makes it `between 37 and 999`.
    const Faixa faixas[] = {
        {"00A04", 0, 4}, {"05A12", 5, 12}, {"13A24", 13, 24}, {"25A36", 25, 36}, {"36A99", 37, ultimaIdade}};
    // Sex is the first letter of the trimmed column, so "Macho" and "M" both count as 'M'. Any
    // other letter, or a blank, is counted only in QTD.
    const QString sexo = QStringLiteral("substring(trim(a.SEXO) from 1 for 1)");
    // QTD counts every row, including rows with no usable sex or age, so it can exceed the sum of
    // the bands.
    QStringList l{QStringLiteral("count(*) as QTD"),
                  QStringLiteral("sum(case when %1 = 'M' then 1 else 0 end) as QTD_MACHOS").arg(sexo),
                  QStringLiteral("sum(case when %1 = 'F' then 1 else 0 end) as QTD_FEMEAS").arg(sexo)};
    // All male bands come first, then all female bands. This is the same order and the same names
    // that `nomesPorFaixa` lists for the outer query.
    for (const auto& [letra, nome] : {std::pair{"M", "MACHOS"}, std::pair{"F", "FEMEAS"}})
        for (const Faixa& f : faixas) {
            // For an age of `x`, the band 05A12 becomes `x between 5 and 12`. A null age fails
            // every band test.
            const QString faixa = f.ate > 0 ? QStringLiteral("%1 between %2 and %3").arg(idade).arg(f.de).arg(f.ate)
                                            : QStringLiteral("%1 >= %2").arg(idade).arg(f.de);
            // The full name is `QTD_MACHOS_00A04` for male and 0–4, and `QTD_FEMEAS_36A99` for
            // female and the last band.
            l << QStringLiteral("sum(case when %1 = '%2' and %3 then 1 else 0 end) as QTD_%4_%5")
                     .arg(sexo, letra, faixa, nome, f.sufixo);
        }
    // Joined with the indentation the enclosing select uses. The caller places this text directly
    // after `select`.
    return l.join(",\n    ");
}

// The outer columns of counts made in a derived table `t`: no animal gives 0.
QString totaisDe(const QStringList& nomes)
{
    // Over no rows, `count(*)` still gives 0 but the `sum` columns give null. The coalesce makes
    // every total print 0 instead.
    QStringList l;
    // Each name must be a column of the derived table aliased `t`, otherwise the statement fails
    // when opened.
    for (const QString& n : nomes)
        l << QStringLiteral("coalesce(t.%1, 0) as %1").arg(n);
    return l.join(", ");
}

QStringList nomesPorFaixa()
{
    // Must stay name-for-name with `contagensPorFaixa`, because the outer select reads `t.<name>`
    // for each entry.
    QStringList l{"QTD", "QTD_MACHOS", "QTD_FEMEAS"};
    for (const char* s : {"MACHOS", "FEMEAS"})
        for (const char* f : {"00A04", "05A12", "13A24", "25A36", "36A99"})
            l << QStringLiteral("QTD_%1_%2").arg(s, f);
    return l;
}

// Living animals of the farm and producer.
const QString kVivosDaFazenda = QStringLiteral(
    "from ANIMAIS a where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO "
    "and a.STATUS = 1");

// Hilton quota animals: identified at most :IDADE_IDENTIFICADO months old and at most :IDADE_ATUAL months old on
// the base date (missing dates never qualify).
const QString kCotaHilton = kVivosDaFazenda + QStringLiteral(
    "\n  and datediff(month from a.DATA_NASC to a.DATA_IDENTIFICACAO) <= :IDADE_IDENTIFICADO"
    "\n  and datediff(month from a.DATA_NASC to cast(:DATA_BASE as date)) <= :IDADE_ATUAL");

// Columns only, no FROM. Callers append a clause over alias `a`. The breed description is a `first
// 1` subselect, so a missing breed code leaves it null instead of dropping the animal, and a
// repeated code cannot duplicate the row.
const QString kColunasAnimaisVivos = QStringLiteral(
    "select a.NRO_SISBOV, a.MANEJO, a.DATA_NASC, a.RACA, trim(a.SEXO) as SEXO,\n"
    "  (select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = a.RACA) as RACA_DESCRICAO,\n"
    "  a.DATA_INCLUSAO, a.DATA_LIBERACAO, a.DATA_IDENTIFICACAO");

} // namespace

// ====================================================================================================== module

TDM_Relatorios::TDM_Relatorios(QObject* parent) : QObject(parent)
{
    // Registers this instance as the one reached through the global pointer.
    DM_Relatorios = this;
    // All datasets are created with this module as parent.
    QryPrincipal = new Dataset(this);
    QrySegunda = new Dataset(this);
    QryTerceira = new Dataset(this);
    QryQuarta = new Dataset(this);
    QryPrincipal->name = "QryPrincipal";
    QrySegunda->name = "QrySegunda";
    QryTerceira->name = "QryTerceira";
    QryQuarta->name = "QryQuarta";

    // Memory table of the printed rows of an animal change, filled by `AlteracaoAnimais`.
    mtAlteracoesAnimais_ = new Dataset(this);
    mtAlteracoesAnimais_->name = "mtAlteracoesAnimais_";
    using T = FieldType;
    // Name, type and size of each field. Fields are later filled by matching the change query's
    // column names. ID_TIPO_ENTRADA and N_ID_TIPO_ENTRADA have no same-named column in that query,
    // so they stay null there.
    const QList<std::tuple<const char*, FieldType, int>> campos = {
        {"ID", T::Integer, 0},          {"ID_ALTERACAO", T::Integer, 0},   {"NRO_SISBOV", T::BigInt, 0},
        {"DATA_NASC", T::Date, 0},      {"N_DATA_NASC", T::Date, 0},       {"DATA_IDENTIFICACAO", T::Date, 0},
        {"N_DATA_IDENTIFICACAO", T::Date, 0}, {"RACA", T::String, 31},    {"N_RACA", T::String, 31},
        {"RACA_DESCRICAO", T::String, 32}, {"N_RACA_DESCRICAO", T::String, 32}, {"SEXO", T::String, 10},
        {"N_SEXO", T::String, 10},      {"REGISTRO", T::String, 20},       {"N_REGISTRO", T::String, 20},
        {"ID_TIPO_ENTRADA", T::Integer, 0}, {"N_ID_TIPO_ENTRADA", T::Integer, 0}, {"MANEJO", T::String, 6}};
    for (const auto& [nome, tipo, tamanho] : campos)
        mtAlteracoesAnimais_->addFieldDef(nome, tipo, tamanho);
    // Opened now so that emptying and appending can be done without reopening on each print.
    mtAlteracoesAnimais_->open();

    MemTablePesos = new Dataset(this);
    MemTablePesos->name = "MemTablePesos";
    // The fourth element is the column title handed to `addFieldDef`.
    const QList<std::tuple<const char*, FieldType, int, const char*>> pesos = {
        {"NRO_SISBOV", T::BigInt, 0, "Nº Sisbov"},   {"ULTIMO_PESO", T::Integer, 0, "Peso"},
        {"HISTORICO", T::String, 100, "Histórico"}, {"DATA", T::Date, 0, "Data"},
        {"DIAS", T::Integer, 0, "Dias"},             {"GANHODIARIO", T::Double, 0, "Ganho Diário KG"},
        {"COLETA", T::Integer, 0, "Coleta"}};
    // Titles are UTF-8 literals, so they go through `fromUtf8`, which keeps "Nº" and accented
    // letters intact.
    for (const auto& [nome, tipo, tamanho, titulo] : pesos)
        MemTablePesos->addFieldDef(nome, tipo, tamanho, QString::fromUtf8(titulo));
    MemTablePesos->open();
    MemTableImpressao = new Dataset(this);
    MemTableImpressao->name = "MemTableImpressao";
    MemTableSumarioPesos = new Dataset(this);
    MemTableSumarioPesos->name = "MemTableSumarioPesos";
    // The weight summary table, built by `SumarioFaixas::criarTabela` with these column names.
    SumarioFaixas::criarTabela(*MemTableSumarioPesos, {"Inicio", "Fim", "TotalAnimais", "TotalPeso", "TotalMachos",
                                                       "TotalFemeas", "PesosMachos", "PesosFemeas"});
    MemTableIdades = new Dataset(this);
    MemTableIdades->name = "MemTableIdades";
    // The age summary table uses the same layout, with "Idade" in place of the start and end of a
    // band.
    SumarioFaixas::criarTabela(*MemTableIdades, {"Idade", "TotalAnimais", "TotalPeso", "TotalMachos", "TotalFemeas",
                                                 "PesosMachos", "PesosFemeas"});

    // Starting values shown by the Hilton dialog. The base date starts empty.
    InputRelatorioCotaHilton.valores = {{"Idade_Identificado", "10"}, {"Idade_Atual", "24"}, {"Data_Base", ""}};
    // Starting weight-band width and first weight, as text, for the weight summary dialog.
    InputSumarioPeso.valores = {{"faixa", "29"}, {"inicio", "120"}};
}

TDM_Relatorios::~TDM_Relatorios()
{
    // A newer instance may have replaced the global pointer. Only our own registration is undone.
    if (DM_Relatorios == this)
        DM_Relatorios = nullptr;
}

void TDM_Relatorios::LimparConsultas()
{
    // Each query is closed and stripped of SQL, parameters, index, key fields and master link. A
    // previous document's settings therefore never reach the next one.
    for (Dataset* q : {QryQuarta, QryTerceira, QrySegunda, QryPrincipal}) {
        q->close();
        q->clearSql();
        q->clearParams();
        q->setIndexFieldNames({});
        q->setKeyFields({});
        q->setMasterSource(nullptr);
    }
}

void TDM_Relatorios::abrirConsulta(Dataset* q, const QString& sql, const QVariantMap& params)
{
    // With no main data module the connection is left null.
    q->setConnection(DM ? DM->Conexao : nullptr);
    // The text is added line by line, so the fragments can be built with '\n' joins.
    for (const QString& linha : sql.split('\n'))
        q->addSql(linha);
    // Only the map entries named in the statement are bound, compared without case. One map can
    // therefore serve a header and a list that use different names. For example, `Reidentificacao`
    // passes both ID_REIDENTIFICACAO and REIDENTIFICACAO_ID, and each query takes only its own.
    for (auto it = params.begin(); it != params.end(); ++it)
        if (q->paramNames().contains(it.key(), Qt::CaseInsensitive))
            q->setParam(it.key(), it.value());
    q->open();
}

// A closed query counts as having no rows.
bool TDM_Relatorios::temLinhas(const Dataset* q) const { return q->active() && !q->isEmpty(); }

bool TDM_Relatorios::abrirDocumento(const QString& cabecalho, const QString& animais, const QString& terceira,
                                    const QVariantMap& params)
{
    // Always starts from clean datasets. Anything the previous document left open is closed first.
    LimparConsultas();
    abrirConsulta(QryPrincipal, cabecalho, params);
    // An empty text skips the query. QrySegunda then stays closed and cleared.
    if (!animais.isEmpty())
        abrirConsulta(QrySegunda, animais, params);
    if (!terceira.isEmpty())
        abrirConsulta(QryTerceira, terceira, params);
    // Succeeds only with a header row, plus animal rows when an animal query was given. The third
    // query may be empty: a communication without GTAs still prints. A communication with no
    // matching animals does not.
    return temLinhas(QryPrincipal) && (animais.isEmpty() || temLinhas(QrySegunda));
}

void TDM_Relatorios::mostrar(Report& relatorio, const QString& nome, const Dataset* animais)
{
    relatorio.setDataset("C", QryPrincipal);
    // A caller-supplied table replaces QrySegunda as the "A" band. `AlteracaoAnimais` uses this
    // for its memory table.
    relatorio.setDataset("A", animais ? animais : QrySegunda);
    relatorio.setDataset("G", QryTerceira);
    PropriedadesRelatorioFiltros(nome, relatorio);
}

void TDM_Relatorios::PropriedadesRelatorioFiltros(const QString& Nome, Report& Relatorio)
{
    // The name is set before preparing, so it also appears in the error message.
    Relatorio.name = Nome;
    std::shared_ptr<const PreparedReport> preparado;
    // The wait cursor covers only the preparation. It is restored both after a `ReportError` and
    // on success, before the preview opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        preparado = std::make_shared<const PreparedReport>(Relatorio.prepare(Clock::now()));
    } catch (const ReportError& e) {
        QApplication::restoreOverrideCursor();
        // A failed preparation shows the report name and the error text, then returns without a
        // preview.
        Prompt::error(kTelvaInforma,
                      QStringLiteral("O relatório \"%1\" não pôde ser preparado.\r\n%2").arg(Nome, e.message()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // The preview shares the prepared report through the shared pointer.
    ReportPreview preview(preparado, QApplication::activeWindow());
    // The whole screen even where the window manager ignores the maximised state.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        preview.setGeometry(tela->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
    // Blocks until the preview is closed.
    ModalForms::exec(&preview);
}

int TDM_Relatorios::escolherVia(bool frigorifico)
{
    // The slaughterhouse and certifier dialogs are both reached through the `SelecaoVia` pointer.
    std::unique_ptr<SelecaoVia> dialogo;
    if (frigorifico)
        dialogo = std::make_unique<Tfrm_Vias_ERAS_Frigorifico>(QApplication::activeWindow());
    else
        dialogo = std::make_unique<Tfrm_Vias_ERAS_Certificadora>(QApplication::activeWindow());
    const int via = ModalForms::exec(dialogo.get());
    // Any other result, such as a cancel, becomes Nenhuma. Callers therefore only test for
    // Primeira, Propriedade or Nenhuma.
    return via == SelecaoVia::Primeira || via == SelecaoVia::Propriedade ? via : SelecaoVia::Nenhuma;
}

// ====================================================================================== movement communications

namespace {

// Header of a communication: the communication, its counts, and each side's farm and producer (a notice to a
// slaughterhouse has no destination producer but the slaughterhouse's trade name).
QString sqlCabecalhoComunicado(bool frigorifico)
{
    // QTD counts every animal of the communication. Males and females are counted by the leading
    // letter of the trimmed sex, so a blank sex counts only in QTD.
    QStringList l;
    l << "select c.ID_COMUNICADO, c.TIPO, c.DATA_COMUNICADO, c.ORIGEM_DATA_SAIDA, c.DESTINO_DATA_CHEGADA,"
      << "  (select count(*) from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = c.ID_COMUNICADO) as QTD,"
      << "  (select count(*) from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = c.ID_COMUNICADO"
         " and trim(ca.SEXO) starting with 'M') as QTD_MACHO,"
      << "  (select count(*) from COMUNICADOS_ANIMAIS ca where ca.ID_COMUNICADO = c.ID_COMUNICADO"
         " and trim(ca.SEXO) starting with 'F') as QTD_FEMEA,"
      << "  c.ORIGEM_COD_PROPRIEDADE," << colunasPropriedade("op", "ORIGEM_")
      << "  c.ORIGEM_COD_PROPRIETARIO," << colunasProprietario("ot", "ORIGEM_") << "  c.ORIGEM_INSCR_ESTADUAL,"
      << "  c.DESTINO_COD_PROPRIEDADE," << colunasPropriedade("dp", "DESTINO_");
    // The trade name is read from the destination farm row, aliased `dp`.
    if (frigorifico)
        l << "  dp.NOME_FANTASIA as DESTINO_NOME_FANTASIA,";
    l << "  c.DESTINO_COD_PROPRIETARIO,";
    // A slaughterhouse notice gets no destination producer columns and no join to PROPRIETARIOS. A
    // missing destination producer therefore does not remove its header row.
    if (!frigorifico)
        l << colunasProprietario("dt", "DESTINO_");
    // The last column has no trailing comma, because the FROM clause follows.
    l << "  c.DESTINO_INSCR_ESTADUAL"
      << "from COMUNICADOS c"
      << "join PROPRIEDADES op on op.COD_PROPRIEDADE = c.ORIGEM_COD_PROPRIEDADE"
      << "join PROPRIETARIOS ot on ot.COD_PROPRIETARIO = c.ORIGEM_COD_PROPRIETARIO"
      << "join PROPRIEDADES dp on dp.COD_PROPRIEDADE = c.DESTINO_COD_PROPRIEDADE";
    if (!frigorifico)
        l << "join PROPRIETARIOS dt on dt.COD_PROPRIETARIO = c.DESTINO_COD_PROPRIETARIO";
    l << "where c.ID_COMUNICADO = :ID_COMUNICADO";
    return l.join('\n');
}

// The numbers printed: those read in their collection with a known breed (a slaughterhouse notice needs only
// the breed).
QString sqlAnimaisComunicado(bool frigorifico)
{
    // Inner joins keep only animals with a matching collection row (when not a slaughterhouse
    // notice) and a known breed. The printed list can therefore be shorter than the QTD of the
    // header.
    QStringList l{"select ca.NRO_SISBOV", "from COMUNICADOS_ANIMAIS ca"};
    if (!frigorifico)
        l << "join COLETA_ANIMAIS co on co.NRO_SISBOV = ca.NRO_SISBOV and co.ID_COLETA = ca.ID_COLETA";
    l << "join LISTA_RACA r on r.CODIGO = ca.RACA"
      << "where ca.ID_COMUNICADO = :ID_COMUNICADO"
      << "order by ca.NRO_SISBOV";
    return l.join('\n');
}

// GTAs come in the order they were stored, by ID_GTA. This is the third dataset, "G".
const QString kGtas = QStringLiteral("select UF_GTA, SERIE_GTA, NUMERO_GTA from COMUNICADOS_GTAS\n"
                                     "where ID_COMUNICADO = :ID_COMUNICADO\norder by ID_GTA");

// Compared exactly with COMUNICADOS.TIPO. A stored type that differs in spelling or accents prints
// nothing.
const QString kTipoNascimento = QStringLiteral("Entrada por Nascimentos");
const QString kTipoCompra = QStringLiteral("Entrada por Compras");
const QString kTipoSaidaOutras = QStringLiteral("Saída para Produtor/Propriedade");
const QString kTipoSaidaFrigorifico = QStringLiteral("Saída para Frigorífico");

} // namespace

void TDM_Relatorios::ImprimeComunicado(int ID_Comunicado)
{
    // Stays empty when the communication is not found, and then no branch below runs.
    QString tipo;
    executar([&] {
        if (abrirDocumento("select TIPO from COMUNICADOS where ID_COMUNICADO = :ID_COMUNICADO", {}, {},
                           {{"ID_COMUNICADO", ID_Comunicado}}))
            tipo = QryPrincipal->value("TIPO").toString();
    });
    // The dispatch runs after `executar` has returned. Each printing method opens its own datasets
    // inside its own `executar`.
    if (tipo == kTipoNascimento)
        ComEntradaNascimento(ID_Comunicado);
    else if (tipo == kTipoCompra)
        ComEntradaCompra(ID_Comunicado);
    else if (tipo == kTipoSaidaOutras)
        ComSaidaOutras(ID_Comunicado);
    else if (tipo == kTipoSaidaFrigorifico)
        ComSaidaFrigorifico(ID_Comunicado);
}

void TDM_Relatorios::ComEntradaNascimento(int ID_Comunicado)
{
    executar([&] {
        // Births print with neither GTAs nor a choice of copy.
        if (abrirDocumento(sqlCabecalhoComunicado(false), sqlAnimaisComunicado(false), {},
                           {{"ID_COMUNICADO", ID_Comunicado}}))
            mostrar(Report_ComEntradaNascimento,
                    QStringLiteral("Comunicado de Entrada por Nascimento %1").arg(ID_Comunicado));
    });
}

void TDM_Relatorios::ComEntradaCompra(int ID_Comunicado) { imprimirEntradaOuSaida(ID_Comunicado, true); }

void TDM_Relatorios::ComSaidaOutras(int ID_Comunicado) { imprimirEntradaOuSaida(ID_Comunicado, false); }

void TDM_Relatorios::imprimirEntradaOuSaida(int ID_Comunicado, bool entrada)
{
    // No hands over to the other notice's question; a loop rather than the two procedures calling each other,
    // so going back and forth never deepens the stack.
    for (;;) {
        // The Yes option always names the notice that `entrada` currently selects, and No names
        // the other one.
        const QString pergunta =
            entrada ? QStringLiteral("Deseja Imprimir:\r\n\r\n<Sim> Comunicado de Entrada da Propriedade de Destino"
                                     "\r\n\r\n<Não> Comunicado de Saída da Propriedade de Origem")
                    : QStringLiteral("Deseja Imprimir:\r\n\r\n<Sim> Comunicado de Saída da Propriedade de Origem"
                                     "\r\n\r\n<Não> Comunicado de Entrada da Propriedade de Destino");
        // No is the default button, so Enter switches to the other notice instead of printing.
        const Prompt::Button resposta = Prompt::yesNoCancel(QStringLiteral("Aviso"), pergunta, Prompt::No);
        // No flips the notice and asks again. The user can go back and forth until Yes or cancel.
        if (resposta == Prompt::No) {
            entrada = !entrada;
            continue;
        }
        // Cancel, or any answer other than Yes or No, prints nothing.
        if (resposta != Prompt::Yes)
            return;
        break;
    }
    executar([&] {
        // Both notices read the same header, animals and GTAs. Only the report chosen below
        // differs.
        if (!abrirDocumento(sqlCabecalhoComunicado(false), sqlAnimaisComunicado(false), kGtas,
                            {{"ID_COMUNICADO", ID_Comunicado}}))
            return;
        // Asked only after the data is found, so a missing communication never shows the dialog.
        const int via = escolherVia(false);
        Report* r = nullptr;
        // The copy and the direction pick one of four reports. For example, an entry with the
        // Propriedade copy uses `Report_ComEntradaCompraERAS`.
        if (via == SelecaoVia::Primeira)
            r = entrada ? &Report_ComEntradaCompraCertificadora : &Report_ComSaidaOutrasCertificadora;
        else if (via == SelecaoVia::Propriedade)
            r = entrada ? &Report_ComEntradaCompraERAS : &Report_ComSaidaOutrasERAS;
        if (!r)
            return;
        const QString nome = entrada ? QStringLiteral("Comunicado de Entrada por Compra %1")
                                     : QStringLiteral("Comunicado de Saída para Outras %1");
        mostrar(*r, nome.arg(ID_Comunicado));
    });
}

void TDM_Relatorios::ComSaidaFrigorifico(int ID_Comunicado)
{
    executar([&] {
        if (!abrirDocumento(sqlCabecalhoComunicado(true), sqlAnimaisComunicado(true), kGtas,
                            {{"ID_COMUNICADO", ID_Comunicado}}))
            return;
        // The report object persists between prints. Its two trade-name memos are therefore set
        // again on every print.
        Report& r = Report_ComSaidaFrigorificoVFrig;
        // Asked only after the data is found, so the question never appears for a missing notice.
        const bool fantasia =
            Prompt::yesNo(QStringLiteral("Telva"), QStringLiteral("Imprimir nome Fantasia do Frigorífico?"));
        r.setVisible("MemoFrig_Fantasia", fantasia);
        r.setVisible("MemoFrig_Fantasia_Nome", fantasia);
        // Either copy shows the same report. Only a cancelled choice stops the print.
        if (escolherVia(true) != SelecaoVia::Nenhuma)
            mostrar(r, QStringLiteral("Comunicado de Saída para Frigorífico %1").arg(ID_Comunicado));
    });
}

// ============================================================================== deaths, re-identifications, changes

namespace {

// The sex of a death row: typed in the row for an animal that died before it was identified (a number below
// 9999), else the first letter of the animal's.
const QString kSexoMorte = QStringLiteral(
    "case when ma.NRO_SISBOV < 9999 then ma.SEXO else substring(trim(a.SEXO) from 1 for 1) end");

QString sqlCabecalhoMorte(bool comInscricao)
{
    // QTD counts every row of the death, identified or not.
    QStringList contagens{"(select count(*) from MORTES_ANIMAIS ma where ma.ID_MORTE = m.ID) as QTD"};
    // The inscription form uses a left join with the typed-or-registered sex, so unidentified
    // animals are counted by the sex typed in their row.
    for (const auto& [letra, nome] : {std::pair{"M", "QTD_MACHOS"}, std::pair{"F", "QTD_FEMEAS"}})
        contagens << (comInscricao
                          ? QStringLiteral("(select count(*) from MORTES_ANIMAIS ma left join ANIMAIS a on "
                                           "a.NRO_SISBOV = ma.NRO_SISBOV where ma.ID_MORTE = m.ID and %1 = '%2') as %3")
                                .arg(kSexoMorte, letra, nome)
                          // The photo form counts only identified animals, by their own sex.
                          : QStringLiteral("(select count(*) from MORTES_ANIMAIS ma join ANIMAIS a on a.NRO_SISBOV = "
                                           "ma.NRO_SISBOV where ma.ID_MORTE = m.ID and ma.NRO_SISBOV >= 9999 "
                                           "and trim(a.SEXO) starting with '%1') as %2")
                                .arg(letra, nome));
    // Only the photo form carries this count, and `Morte_Foto` reads it.
    if (!comInscricao)
        contagens << "(select count(*) from MORTES_ANIMAIS ma where ma.ID_MORTE = m.ID"
                     " and ma.CAUSA like '%Abigeato%') as QTD_ABIGEATO";
    QStringList l;
    l << "select m.ID, m.DESTINO, m.DATA, pt.NOME_PRO, " + rotuloProprietario("pt") + " as TIPODOCPROPRIETARIO,"
      << "  " + numero("pt.CPF_CGC") + " as CPF_CGC, pr.RAZAO_SOCIAL, pr.ID_SISBOV,"
      << "  " + numero("pr.NIRF") + " as NIRF, " + rotuloPropriedade("pr") + " as TIPODOCPROPRIEDADE,"
      << "  pr.CIDADE_FAZ, pr.ESTADO_FAZ,"
      << "  " + contagens.join(",\n  ")
      << "from MORTES m"
      << "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = m.COD_PROPRIEDADE"
      << "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = m.COD_PROPRIETARIO";
    // An inner join: a farm and producer pair with no inscription row gives no header, and the
    // inscription form is not shown.
    if (comInscricao)
        l << "join INSCRICOES i on i.COD_PROPRIEDADE = m.COD_PROPRIEDADE and i.COD_PROPRIETARIO = m.COD_PROPRIETARIO";
    // Also yields no header when the death's farm or producer row is missing.
    l << "where m.ID = :ID_MORTE";
    return l.join('\n');
}

QString sqlAnimaisMorte()
{
    // Unidentified animals (numbers below 9999) use the typed age. The others use months from
    // birth to the death date. The same expression feeds the age class.
    const QString idade = QStringLiteral(
        "case when ma.NRO_SISBOV < 9999 then ma.IDADE else datediff(month from a.DATA_NASC to ma.DATA_MORTE) end");
    QStringList l;
    // The number is cast to text so that the label for animals dead before identification fits in
    // the same column.
    l << "select case when ma.NRO_SISBOV < 9999 then cast('Morto antes da identificação' as varchar(40))"
         " else cast(ma.NRO_SISBOV as varchar(40)) end as NRO_SISBOV,"
      << "  ma.TIPO, ma.CAUSA, ma.DATA_MORTE, " + kSexoMorte + " as SEXO,"
      << "  " + idade + " as IDADE,"
      << "  " + classeEra(idade) + " as ERAS"
      << "from MORTES_ANIMAIS ma"
      << "left join ANIMAIS a on a.NRO_SISBOV = ma.NRO_SISBOV"
      << "where ma.ID_MORTE = :ID_MORTE"
      << "order by 1";
    return l.join('\n');
}

// Identified animals only: a number below 9999 stands for an animal that died before it had a tag, even where
// the register keeps an animal row under it.
const QString kAnimaisMorteFoto = QStringLiteral(
    "select ma.NRO_SISBOV, ma.TIPO, ma.CAUSA, ma.DATA_MORTE, ma.FOTO_BRINCO, trim(a.SEXO) as SEXO,\n"
    "  datediff(month from a.DATA_NASC to ma.DATA_MORTE) as IDADE\n"
    "from MORTES_ANIMAIS ma\n"
    "join ANIMAIS a on a.NRO_SISBOV = ma.NRO_SISBOV\n"
    "where ma.ID_MORTE = :ID_MORTE and ma.NRO_SISBOV >= 9999\n"
    "order by ma.NRO_SISBOV");

} // namespace

void TDM_Relatorios::Morte(int ID_Morte)
{
    executar([&] {
        // The copy is asked only once the death and its animals are found. The `&&` skips the
        // dialog otherwise.
        if (abrirDocumento(sqlCabecalhoMorte(true), sqlAnimaisMorte(), {}, {{"ID_MORTE", ID_Morte}}) &&
            escolherVia(false) != SelecaoVia::Nenhuma)
            mostrar(Report_MorteERAS, QStringLiteral("Morte de Animais Nº %1").arg(ID_Morte));
    });
}

void TDM_Relatorios::Morte_Foto(int ID_Morte)
{
    executar([&] {
        if (!abrirDocumento(sqlCabecalhoMorte(false), kAnimaisMorteFoto, {}, {{"ID_MORTE", ID_Morte}}))
            return;
        // The theft memo shows only when at least one animal of the death has a cause containing
        // "Abigeato".
        rpt_MorteFoto.setVisible("MemoAbigeato", QryPrincipal->value("QTD_ABIGEATO").toInt() != 0);
        mostrar(rpt_MorteFoto, QStringLiteral("Morte de Animais %1").arg(ID_Morte));
    });
}

void TDM_Relatorios::Reidentificacao(int ID)
{
    executar([&] {
        QStringList h;
        // The document number is split into a CPF column and a CNPJ column, and the one that does
        // not apply is empty. The same split is done for NIRF and INCRA.
        h << "select r.ID, r.DATA, pt.NOME_PRO, " + rotuloProprietario("pt") + " as TIPODOCPROPRIETARIO,"
          << "  case when " + ehCpf("pt.CPF_CGC") + " then " + numero("pt.CPF_CGC") + " else '' end as CPF,"
          << "  case when " + ehCnpj("pt.CPF_CGC") + " then " + numero("pt.CPF_CGC") + " else '' end as CNPJ,"
          << "  pr.RAZAO_SOCIAL, pr.ID_SISBOV, " + rotuloPropriedade("pr") + " as TIPODOCPROPRIEDADE,"
          << "  case when " + ehNirf("pr.NIRF") + " then " + numero("pr.NIRF") + " else '' end as NIRF,"
          << "  case when " + ehIncra("pr.NIRF") + " then " + numero("pr.NIRF") + " else '' end as INCRA,"
          << "  pr.CIDADE_FAZ, pr.ESTADO_FAZ, i.INSCRICAO,"
          << "  (select count(*) from REIDENTIFICACAO_ANIMAIS ra where ra.REIDENTIFICACAO_ID = r.ID) as QTD,"
          << "  lc.RAZAO_SOCIAL as CERT_RAZAO_SOCIAL, lc.LOGO as CERT_LOGO, lc.CIDADE as CERT_CIDADE,"
          << "  lc.UF as CERT_UF, lc.TELEFONE as CERT_FONE, lc.SITE as CERT_SITE,"
          // The certifier's town, state and phone on one line, empty when the certifier is not in the list.
          << "  case when lc.NOME is null then '' else trim(coalesce(lc.CIDADE, '') || ' - ' || coalesce(lc.UF, '')"
             " || ' ' || coalesce(lc.TELEFONE, '')) end as CERT_CONTATO"
          << "from REIDENTIFICACAO r"
          << "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = r.COD_PROPRIEDADE"
          << "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = r.COD_PROPRIETARIO"
          << "join INSCRICOES i on i.COD_PROPRIEDADE = r.COD_PROPRIEDADE and i.COD_PROPRIETARIO = r.COD_PROPRIETARIO"
          << "left join LISTA_CERTIFICADORAS lc on lc.NOME = pr.CERTIFICADORA"
          << "where r.ID = :ID_REIDENTIFICACAO";
        // The left join keeps a pair whose new number has no animal row. Its sex, birth date and
        // breed then print empty.
        const QString animais =
            "select ra.SISBOV_ANTIGO, ra.SISBOV_NOVO, trim(a.SEXO) as NOVO_SEXO, a.DATA_NASC as NOVO_NASCIMENTO,\n"
            "  a.RACA as NOVO_RACA\n"
            "from REIDENTIFICACAO_ANIMAIS ra\n"
            "left join ANIMAIS a on a.NRO_SISBOV = ra.SISBOV_NOVO\n"
            "where ra.REIDENTIFICACAO_ID = :REIDENTIFICACAO_ID\n"
            "order by ra.SISBOV_NOVO";
        // The same ID is bound under both parameter names. `abrirConsulta` gives each query the
        // name it uses.
        if (abrirDocumento(h.join('\n'), animais, {}, {{"ID_REIDENTIFICACAO", ID}, {"REIDENTIFICACAO_ID", ID}}))
            mostrar(Report_ReidentificacaoCertificadora, QStringLiteral("Reidentificação de Animais Nº %1").arg(ID));
    });
}

void TDM_Relatorios::AlteracaoAnimais(int ID_Alteracao)
{
    executar([&] {
        QStringList h;
        // Header with the total count of the change's animals.
        h << "select al.ID_ALTERACAO, al.DATA,"
          << "  (select count(*) from ALTERACOES_ANIMAIS aa where aa.ID_ALTERACAO = al.ID_ALTERACAO) as QTD,"
          << "  pr.RAZAO_SOCIAL, " + numero("pr.NIRF") + " as NIRF,"
          << "  " + rotuloPropriedade("pr") + " as TIPODOCPROPRIEDADE,"
          << "  pr.ID_SISBOV, pr.CIDADE_FAZ, pr.ESTADO_FAZ, pt.NOME_PRO, " + numero("pt.CPF_CGC") + " as CPF_CGC,"
          << "  " + rotuloProprietario("pt") + " as TIPODOCPROPRIETARIO"
          << "from ALTERACOES al"
          << "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = al.COD_PROPRIEDADE"
          << "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = al.COD_PROPRIETARIO"
          << "where al.ID_ALTERACAO = :ID_ALTERACAO";
        // Every animal of the change, as the total counts them, read here by the change's number rather than
        // taken from whatever a search screen holds open. A breed missing from the breed list shows its code.
        const QString animais = "select aa.ID, aa.ID_ALTERACAO, aa.NRO_SISBOV, aa.MANEJO, aa.DATA_NASC, aa.N_DATA_NASC,\n"
                      "  aa.DATA_IDENTIFICACAO, aa.N_DATA_IDENTIFICACAO, aa.RACA,\n"
                      "  coalesce((select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = aa.RACA), aa.RACA)\n"
                      "    as RACA_DESCRICAO,\n"
                      "  aa.N_RACA,\n"
                      "  coalesce((select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = aa.N_RACA), aa.N_RACA)\n"
                      "    as N_RACA_DESCRICAO,\n"
                      "  trim(aa.SEXO) as SEXO, trim(aa.N_SEXO) as N_SEXO, aa.REGISTRO, aa.N_REGISTRO\n"
                      "from ALTERACOES_ANIMAIS aa\n"
                      "where aa.ID_ALTERACAO = :ID_ALTERACAO\n"
                      "order by aa.NRO_SISBOV";
        // Stops when the change, or any of its animals, is missing.
        if (!abrirDocumento(h.join('\n'), animais, {}, {{"ID_ALTERACAO", ID_Alteracao}}))
            return;

        // The printed rows: what does not change is left empty, the sexes as their first letter.
        Dataset* mt = mtAlteracoesAnimais_;
        // Removes the rows of the previous change printed.
        mt->emptyTable();
        // Field order of the memory table. The values must later be appended in this order.
        const QList<Field*> destino = mt->fields();
        // Walks the query rows by index instead of moving its cursor.
        for (int row = 0; row < QrySegunda->recordCount(); ++row) {
            QVariantMap v;
            // Copies by matching name. A memory field with no same-named column is left null.
            for (Field* f : destino)
                if (const Field* origem = QrySegunda->findField(f->fieldName()))
                    v.insert(f->fieldName(), QrySegunda->valueAt(row, origem->index()));
            // An unchanged birth date blanks only the new date. Identification dates print both
            // old and new as read.
            if (v.value("N_DATA_NASC") == v.value("DATA_NASC"))
                v.insert("N_DATA_NASC", QVariant());
            // Codes are compared trimmed, so "NEL " and "NEL" count as unchanged. Only the new
            // description is blanked; the new code stays.
            if (v.value("N_RACA").toString().trimmed() == v.value("RACA").toString().trimmed())
                v.insert("N_RACA_DESCRICAO", QVariant());
            // Sexes are reduced to their first letter before comparing. "Macho" and "MACHO" both
            // give "M", so the new sex blanks. "macho" gives "m" and does not.
            const QString sexo = v.value("SEXO").toString().left(1);
            const QString novoSexo = v.value("N_SEXO").toString().left(1);
            v.insert("SEXO", sexo);
            v.insert("N_SEXO", novoSexo == sexo ? QVariant() : QVariant(novoSexo));
            // `appendRecord` takes the values by position, in field order.
            QVariantList valores;
            for (Field* f : destino)
                valores << v.value(f->fieldName());
            mt->appendRecord(valores);
        }
        // Puts the memory table on its first row before the report reads it.
        mt->first();
        mostrar(Report_AlteracaoAnimais, QStringLiteral("Animais do Lote de Alteração Nº %1").arg(ID_Alteracao), mt);
    });
}

// ========================================================================== farm inventories and collections

namespace {

// Header of a farm list: producer, farm and inscription with the total, males and females of `animais`
// (a FROM clause over ANIMAIS a).
QString cabecalhoComTotais(const QString& animais)
{
    // The derived table always yields exactly one row, so the cross join adds the totals to each
    // header row, with no grouping. `animais` must be a FROM clause over ANIMAIS aliased `a`, with
    // its parameters bound by the caller.
    return colunasFazenda() + ",\n  " + totaisDe({"QTD", "MACHOS", "FEMEAS"}) + "\n" + kFazendaDoProdutor +
           "\ncross join (select count(*) as QTD,"
           " sum(case when trim(a.SEXO) starting with 'M' then 1 else 0 end) as MACHOS,"
           " sum(case when trim(a.SEXO) starting with 'F' then 1 else 0 end) as FEMEAS\n  " +
           animais + ") t\n" + kFiltroFazenda;
}

} // namespace

void TDM_Relatorios::InventarioAnimais(int Cod_Propriedade, int Cod_Proprietario)
{
    executar([&] {
        // Ages at the report's date, which its note names.
        const QString idade = QStringLiteral("datediff(month from a.DATA_NASC to cast(:DATA_REFERENCIA as date))");
        // Passing 0 leaves the last age band open-ended, so every age from 37 months up is
        // counted.
        const QString sql = colunasFazenda() + ",\n  " + totaisDe(nomesPorFaixa()) + "\n" + kFazendaDoProdutor +
                            "\ncross join (select " + contagensPorFaixa(idade, 0) + "\n  " + kVivosDaFazenda + ") t\n" +
                            kFiltroFazenda;
        // Succeeds as long as the farm header exists: the counts default to 0 when there are no
        // animals.
        if (abrirDocumento(sql, {}, {},
                           {{"COD_PROPRIEDADE", Cod_Propriedade},
                            {"COD_PROPRIETARIO", Cod_Proprietario},
                            {"DATA_REFERENCIA", Clock::today()}}))
            mostrar(Report_Inventario, QStringLiteral("Inventário de Animais"));
    });
}

void TDM_Relatorios::GerarERASColeta(int ID_Coleta)
{
    executar([&] {
        // Ages come from the age stored in each collection row, with the last band ending at 999.
        // The inner join to ANIMAIS leaves out collection rows with no animal.
        const QString sql = colunasFazenda() + ", c.ID_COLETA, c.DATA,\n  " + totaisDe(nomesPorFaixa()) + "\n" +
                            kFazendaDaColeta + "\ncross join (select " + contagensPorFaixa("ca.IDADE", 999) +
                            "\n  from ANIMAIS a join COLETA_ANIMAIS ca on ca.NRO_SISBOV = a.NRO_SISBOV"
                            " where ca.ID_COLETA = :ID_COLETA) t\nwhere c.ID_COLETA = :ID_COLETA";
        if (abrirDocumento(sql, {}, {}, {{"ID_COLETA", ID_Coleta}}))
            mostrar(Report_GerarERASColeta, QStringLiteral("ERAS da Coleta Nº %1").arg(ID_Coleta));
    });
}

void TDM_Relatorios::AnimaisVivos(int Cod_Propriedade, int Cod_Proprietario)
{
    executar([&] {
        // The totals and the list use the same FROM clause, so the total always equals the number
        // of rows listed.
        if (abrirDocumento(cabecalhoComTotais(kVivosDaFazenda),
                           kColunasAnimaisVivos + "\n" + kVivosDaFazenda + "\norder by a.NRO_SISBOV", {},
                           {{"COD_PROPRIEDADE", Cod_Propriedade}, {"COD_PROPRIETARIO", Cod_Proprietario}}))
            mostrar(Report_AnimaisVivos, QStringLiteral("Animais Vivos"));
    });
}

void TDM_Relatorios::CotaHilton(int Cod_Propriedade, int Cod_Proprietario, int IdadeAtual, int IdadeIdentificado,
                                const QDate& Data_Base)
{
    executar([&] {
        // Every parameter of `kCotaHilton` is bound. The header and the list share this one map.
        const QVariantMap p{{"COD_PROPRIEDADE", Cod_Propriedade},
                            {"COD_PROPRIETARIO", Cod_Proprietario},
                            {"IDADE_ATUAL", IdadeAtual},
                            {"IDADE_IDENTIFICADO", IdadeIdentificado},
                            {"DATA_BASE", Data_Base}};
        // Sorting the trimmed sex in descending order puts 'M' rows before 'F' rows, and numbers
        // ascend within each sex.
        if (abrirDocumento(cabecalhoComTotais(kCotaHilton),
                           kColunasAnimaisVivos + "\n" + kCotaHilton +
                               "\norder by trim(a.SEXO) desc, a.NRO_SISBOV",
                           {}, p))
            mostrar(Report_CotaHilton, QStringLiteral("Animais Cota Hilton"));
        else
            Prompt::error(QStringLiteral("Animais Cota Hilton"),
                          QStringLiteral("Não parece haver animais com hilton para a propriedade e proprietário "
                                         "indicados."));
    });
}

void TDM_Relatorios::AmostraColeta(int ID_Coleta)
{
    executar([&] {
        // QTD counts every animal of the collection, in the same way the list below selects them.
        const QString cabecalho =
            colunasFazenda() + ", c.ID_COLETA,\n"
                               "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA) as QTD\n" +
            kFazendaDaColeta + "\nwhere c.ID_COLETA = :ID_COLETA";
        const QString animais = "select ca.NRO_SISBOV, ca.MANEJO from COLETA_ANIMAIS ca\n"
                                "where ca.ID_COLETA = :ID_COLETA\norder by ca.NRO_SISBOV";
        // Needs both the collection header and at least one animal row.
        if (abrirDocumento(cabecalho, animais, {}, {{"ID_COLETA", ID_Coleta}}))
            mostrar(Report_AmostraColeta, QStringLiteral("Amostra da Coleta%1").arg(ID_Coleta));
    });
}

void TDM_Relatorios::AnexoXI(int ID_Coleta)
{
    executar([&] {
        // "Total:" counts the rows printed: the whole collection, or only the load chosen.
        const QString cabecalho =
            colunasFazenda() + ", c.ID_COLETA, c.P_CARGA_ATUAL,\n"
                               "  (select count(*) from COLETA_ANIMAIS ca where ca.ID_COLETA = c.ID_COLETA\n"
                               "     and (:CARGA = 0 or ca.N_CARGA = :CARGA)) as QTD\n" +
            kFazendaDaColeta + "\nwhere c.ID_COLETA = :ID_COLETA";
        // Every row of the collection prints: an animal or a breed that is missing leaves its cells empty (the
        // breed shows its code alone) instead of dropping the row.
        const QString animais = QStringLiteral(
            "select ca.NRO_SISBOV, '0' || lpad(cast(ca.NRO_SISBOV as varchar(15)), 15, '0') as CODIGO_BARRA,\n"
            "  a.DATA_NASC, a.RACA, trim(a.SEXO) as SEXO,\n"
            "  (select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = a.RACA) as RACADESCRICAO,\n"
            "  a.RACA || coalesce(' - ' || (select first 1 r.DESCRICAO from LISTA_RACA r where r.CODIGO = a.RACA),\n"
            "    '') as RACA_TEXTO\n"
            "from COLETA_ANIMAIS ca\n"
            "left join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
            "where ca.ID_COLETA = :ID_COLETA and (:CARGA = 0 or ca.N_CARGA = :CARGA)\n"
            "order by ca.NRO_SISBOV, ca.ID");
        // Reset on every call, so a load chosen for an earlier print never carries over.
        CargaAnexoXI = 0;
        // The first opening reads only the header, with CARGA 0, to learn how many loads the
        // collection has.
        if (!abrirDocumento(cabecalho, {}, {}, {{"ID_COLETA", ID_Coleta}, {"CARGA", 0}}))
            return;
        // With a single load there is nothing to choose, and the whole collection prints.
        if (QryPrincipal->value("P_CARGA_ATUAL").toInt() > 1) {
            const Prompt::Button r = Prompt::yesNoCancel(
                QStringLiteral("Anexo XI"),
                QStringLiteral("Deseja imprimir o Anexo XI da Coleta completa ou de uma carga Espefícica?\r\n\r\n"
                               "Sim = Completa pela Coleta\r\nNão = Somente uma Carga da Coleta"));
            // Only No leads to picking a load. Yes and cancel both print the complete collection.
            if (r == Prompt::No) {
                // The dialog is given the number of loads of the collection.
                Tfrm_AnexoXICarga dialogo(QryPrincipal->value("P_CARGA_ATUAL").toInt(),
                                          QApplication::activeWindow());
                // Closing the dialog without accepting leaves CARGA at 0, which means the whole
                // collection.
                if (ModalForms::exec(&dialogo) == QDialog::Accepted)
                    CargaAnexoXI = dialogo.carga();
            }
        }
        // Reopens the header and the list with the chosen load. `:CARGA = 0` keeps every row,
        // otherwise only rows with N_CARGA equal to it, and QTD counts the same rows. The bar code
        // is '0' followed by the number padded to 15 digits: 123 gives "0000000000000123".
        if (abrirDocumento(cabecalho, animais, {}, {{"ID_COLETA", ID_Coleta}, {"CARGA", CargaAnexoXI}}))
            mostrar(Report_AnexoXI, QStringLiteral("Anexo XI - Coleta %1").arg(ID_Coleta));
    });
}

// ================================================================================================ input dialogs

bool TDM_Relatorios::InputRelatorioCotaHiltonValores::executar()
{
    // The fields start from the values kept in `valores`, so the dialog reopens with the last
    // accepted entries.
    MultiInputDialog dlg(QStringLiteral("Dados para o Relatório de Cota Hilton"),
                         {{"Idade_Identificado", QStringLiteral("Idade Quando foi Identificado"),
                           valores.value("Idade_Identificado").toString(), QStringLiteral("Padrão = 10 Meses"),
                           QStringLiteral("0123456789")},
                          {"Idade_Atual", QStringLiteral("Idade Atual"), valores.value("Idade_Atual").toString(),
                           QStringLiteral("Padrão = 24 Meses"), QStringLiteral("0123456789")},
                          {"Data_Base", QStringLiteral("Data Base"), valores.value("Data_Base").toString(),
                           QStringLiteral("Padrão = Data Atual"), QStringLiteral("0123456789/")}});
    dlg.setObjectName("InputRelatorioCotaHilton");
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint);
    // A cancelled dialog leaves `valores` unchanged.
    if (ModalForms::exec(&dlg) != QDialog::Accepted)
        return false;
    // All three values are replaced as entered, as text. The base date may come back empty.
    valores = dlg.values();
    return true;
}

bool TDM_Relatorios::InputSumarioPesoValores::executar()
{
    // Both fields start from the kept values: band width and first weight.
    MultiInputDialog dlg(QStringLiteral("Padrões para o Sumário"),
                         {{"faixa", QStringLiteral("Faixa de Pesos em KG"), valores.value("faixa").toString(), {},
                           QStringLiteral("0123456789")},
                          {"inicio", QStringLiteral("A Partir de X KG:"), valores.value("inicio").toString(), {},
                           QStringLiteral("0123456789")}});
    dlg.setObjectName("InputSumarioPeso");
    dlg.setWindowFlag(Qt::WindowStaysOnTopHint);
    // A cancelled dialog keeps the previous values.
    if (ModalForms::exec(&dlg) != QDialog::Accepted)
        return false;
    // Accepted values become the defaults for the next opening.
    valores = dlg.values();
    return true;
}
