/*
 * Edits the stored birth, identification, breed, sex and entry type of the living animals of one
 * producer on one farm. Once the producer and farm are chosen, QryNumeros lists that farm's
 * animals, and the user moves them into MemTableAnimais by double click, by a range of Sisbov
 * numbers or management numbers, or through a spreadsheet. Each listed row holds the stored value
 * beside an "N_" copy that starts equal; the copies are changed in the grid, by the checked values
 * or from the sheet, and beforePost puts back any value the animal cannot take. Saving sends only
 * the rows where some pair of kPares differs, with only the differing values and the values the
 * user saw, to AlteracaoAnimais::salvarAlteracao. It then reports a conflict, refused animals,
 * nothing to save, or the new collection and change-lot numbers.
 */
#include "Tfrm_AnimaisEditar.h"
#include "AlteracaoAnimais.h"
#include "core/RotinasSisbov.h"
#include "core/TDM.h"
#include "registers/FaixaSisbov.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace TelasAnimais;

namespace {

// The pairs of old and new values of a row; a row is changed when one pair differs.
const std::pair<const char*, const char*> kPares[] = {{"NASCIMENTO", "N_NASCIMENTO"},
                                                      {"IDENTIFICACAO", "N_IDENTIFICACAO"},
                                                      {"RACA", "N_RACA"},
                                                      {"RACA_DESCRICAO", "N_RACA_DESCRICAO"},
                                                      {"SEXO", "N_SEXO"},
                                                      {"Entrada", "N_Entrada"}};

// Dates compare as dates (an empty one as none), texts exactly.
bool iguais(const QVariant& a, const QVariant& b, bool data)
{
    // An empty or null value converts to an invalid QDate, so two empty dates are equal, while an
    // empty date and a real date differ.
    if (data)
        return a.toDate() == b.toDate();
    return a.toString() == b.toString();
}

// A text tipoEntrada does not know gives 0, so only texts it maps to a non-zero code count as
// valid.
bool entradaValida(const QString& t) { return AlteracaoAnimais::tipoEntrada(t) != 0; }

} // namespace

Tfrm_AnimaisEditar::Tfrm_AnimaisEditar(QWidget* parent) : PadraoDadosAnimais(parent)
{
    setObjectName("frm_AnimaisEditar");
    setWindowTitle("Editar Animais");
    m_arquivoPlanilha = "Edição de Animais";
    m_erroPlanilha = "Erro ao exportar lista Animais para Edição!";
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(criarCabecalho());
    principal->addWidget(criarFaixaDados(), 2);
    principal->addWidget(criarGrade(), 5);
    principal->addWidget(criarBotoes("#_Toc818610"));
    criarTabelas();
    ligarComuns();
    // The count under the living list is refreshed each time its query resets its rows, that is,
    // on every open and close.
    connect(QryNumeros, &Dataset::rowsReset, painelNumeros, &GridPanel::updateCount);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnExcluirClick);
    connect(btnRemover, &QPushButton::clicked, this, &Tfrm_AnimaisEditar::btnRemoverClick);
    // A double click and Enter on the living list both bring its current animal into the edit.
    connect(GridNumeros, &DBGrid::rowDoubleClicked, this, &Tfrm_AnimaisEditar::GridNumerosDblClick);
    connect(GridNumeros, &DBGrid::enterPressed, this, &Tfrm_AnimaisEditar::GridNumerosDblClick);
    Caixas::ordemTab({edtSisbovInicial, edtSisbovFinal, btnAdicionar, btnExcluir, GridNumeros});
    resize(1180, 780);
}

// "Lançar": a range of numbers or management numbers, and the farm's living animals to pick one by one.
QGroupBox* Tfrm_AnimaisEditar::criarFaixaDados()
{
    grpFaixaDadosPrincipais = new QGroupBox("Lançar", this);
    grpFaixaDadosPrincipais->setObjectName("grpFaixaDadosPrincipais");
    QWidget* g = grpFaixaDadosPrincipais;
    auto* lay = new QHBoxLayout(g);
    auto* caixas = new QWidget(g);
    auto* l = new QGridLayout(caixas);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(2);
    criarFaixa(caixas, "0123456789 ", 130);
    Caixas::rotular(l, "Sisbov/Manejo Inicial", edtSisbovInicial, 0, 0);
    Caixas::rotular(l, "Sisbov/Manejo Final", edtSisbovFinal, 1, 0);
    btnAdicionar = Caixas::novoBotao(caixas, "btnAdicionar", "Adicionar!");
    btnAdicionar->setToolTip("Adicionar à lista os animais da faixa");
    btnExcluir = Caixas::novoBotao(caixas, "btnExcluir", "Remover!");
    btnExcluir->setToolTip("Retirar da lista os animais da faixa");
    l->addWidget(btnAdicionar, 4, 0);
    l->addWidget(btnExcluir, 5, 0);
    // The stretch below the buttons keeps the boxes and buttons packed at the top.
    l->setRowStretch(6, 1);
    lay->addWidget(caixas);
    auto* nota = new QLabel("Dê um duplo clique num animal da lista para incluí-lo na edição.", g);
    nota->setWordWrap(true);
    nota->setMaximumWidth(160);
    lay->addWidget(nota);
    painelNumeros = new GridPanel(g);
    GridNumeros = painelNumeros->grid();
    GridNumeros->setObjectName("GridNumeros");
    GridNumeros->setAccessibleName("Animais Vivos da Propriedade");
    GridNumeros->setSortOnTitleClick(true);
    GridNumeros->setSelectionBehavior(QAbstractItemView::SelectRows);
    lay->addWidget(painelNumeros, 1);
    return grpFaixaDadosPrincipais;
}

// "Edição de Animais": the grid, its progress and, beside it, the values applied to rows and ranges of
// management numbers, the spreadsheet, the row removal and the reason.
QGroupBox* Tfrm_AnimaisEditar::criarGrade()
{
    grpAnimaisEdicao = new QGroupBox("Edição de Animais", this);
    grpAnimaisEdicao->setObjectName("grpAnimaisEdicao");
    QWidget* g = grpAnimaisEdicao;
    auto* lay = new QHBoxLayout(g);
    lay->addWidget(criarLista(g, "Edição de Animais"), 1);
    Progresso = new QProgressBar(g);
    Progresso->setObjectName("Progresso");
    Progresso->setOrientation(Qt::Vertical);
    Progresso->setTextVisible(false);
    Progresso->setAccessibleName("Progresso");
    Progresso->setValue(0);
    lay->addWidget(Progresso);

    BoxTipoEntrada = Caixas::novaLista(g, "BoxTipoEntrada", {"NASCIMENTO", "COMPRA"});
    chkEntrada = novaMarca(g, "chkEntrada", "Tipo da Entrada", BoxTipoEntrada);
    btnRemover = Caixas::novoBotao(g, "btnRemover", "Retirar Animal");
    btnRemover->setToolTip("Retirar da lista o animal selecionado");
    Box_Motivo = Caixas::novaLista(g, "Box_Motivo", AlteracaoAnimais::motivos());
    // No reason is chosen at first; btnSalvarClick refuses to save until one is.
    Box_Motivo->setCurrentIndex(-1);
    auto* nota = new QLabel("Marque os valores e dê um duplo clique num animal da edição, ou aplique-os a uma "
                            "faixa de manejos.",
                            g);
    nota->setWordWrap(true);
    lay->addWidget(criarValores(g, nota, "10", {{chkEntrada, BoxTipoEntrada}}, btnRemover, {{"Motivo", Box_Motivo}}));
    return grpAnimaisEdicao;
}

void Tfrm_AnimaisEditar::criarTabelas()
{
    // The query uses DM's connection, so DM must exist before the tables are built.
    QryNumeros = new Dataset(DM->Conexao, this);
    QryNumeros->name = "QryNumeros";
    // Animals whose breed is missing from the breed list are listed too: the change is what mends them.
    QryNumeros->setSql("select a.NRO_SISBOV,\n"
                       "       coalesce(a.MANEJO, substring(cast(a.NRO_SISBOV as varchar(20)) from 9 for 6)) as MANEJO,\n"
                       "       a.RACA,\n"
                       "       lr.DESCRICAO as RACA_DESCRICAO,\n"
                       "       a.SEXO,\n"
                       "       a.DATA_NASC,\n"
                       "       a.DATA_IDENTIFICACAO,\n"
                       "       a.REGISTRO,\n"
                       "       a.ID_TIPO_ENTRADA\n"
                       "from ANIMAIS a\n"
                       "left join LISTA_RACA lr on lr.CODIGO = a.RACA\n"
                       "where a.COD_PROPRIETARIO = :cod_proprietario and a.COD_PROPRIEDADE = :cod_propriedade and "
                       "a.STATUS = 1\n"
                       "order by a.NRO_SISBOV asc");
    // Rows come in number order; where MANEJO is null the query takes characters 9 to 14 of the
    // number's text, e.g. 105350000123456 gives 012345.
    GridNumeros->setDataset(QryNumeros);
    GridNumeros->setColumns({{"NRO_SISBOV", "Nº Sisbov", 140}, {"MANEJO", "Manejo", 70}});

    camposDoAnimal("Manejo", "Cód Raça");
    MemTableAnimais->addFieldDef("Entrada", FieldType::String, 20, "Entrada");
    MemTableAnimais->addFieldDef("N_NASCIMENTO", FieldType::Date, 0, "Nascimento*");
    MemTableAnimais->addFieldDef("N_IDENTIFICACAO", FieldType::Date, 0, "Identificação*");
    MemTableAnimais->addFieldDef("N_RACA", FieldType::String, 2, "Cód Raça*");
    MemTableAnimais->addFieldDef("N_RACA_DESCRICAO", FieldType::String, 80, "Raça*");
    MemTableAnimais->addFieldDef("N_SEXO", FieldType::String, 1, "Sexo*");
    MemTableAnimais->addFieldDef("N_Entrada", FieldType::String, 20, "Entrada*");
    // The edit list is kept ordered by number.
    MemTableAnimais->setIndexFieldNames("NRO_SISBOV");
    MemTableAnimais->open();
    // The stored values, the number and the new breed's description cannot be typed; the
    // description only follows from the new breed code.
    for (const char* f : {"NRO_SISBOV", "MANEJO", "NASCIMENTO", "IDENTIFICACAO", "RACA", "RACA_DESCRICAO", "SEXO",
                          "Entrada", "N_RACA_DESCRICAO"})
        MemTableAnimais->fieldByName(f).readOnly = true;
    // Every post passes through MemTableAnimaisBeforePost, and each change of N_RACA calls
    // novaRacaDigitada.
    MemTableAnimais->beforePost = [this](Dataset& d) { MemTableAnimaisBeforePost(d); };
    MemTableAnimais->fieldByName("N_RACA").onChange = [this](Field&) { novaRacaDigitada(); };

    GridAnimais->setColumns({{"NRO_SISBOV", "Nº Sisbov", 140, kAzulCeu, true},
                             {"MANEJO", "Manejo", 60, kAzulCeu, true},
                             {"NASCIMENTO", "Nascimento", 85, kAzulCeu, true},
                             {"IDENTIFICACAO", "Identificação", 85, kAzulCeu, true},
                             {"N_NASCIMENTO", "Nascimento*", 90, kVerdeDinheiro},
                             {"N_IDENTIFICACAO", "Identificação*", 90, kVerdeDinheiro},
                             {"RACA", "Cód Raça", 60, kAzulCeu, true},
                             {"RACA_DESCRICAO", "Raça", 120, kAzulCeu, true},
                             {"N_RACA", "Cód Raça*", 65, kVerdeDinheiro},
                             {"N_RACA_DESCRICAO", "Raça*", 120, kVerdeDinheiro, true},
                             {"SEXO", "Sexo", 40, kAzulCeu, true},
                             {"Entrada", "Entrada", 90, kAzulCeu, true},
                             {"N_SEXO", "Sexo*", 45, kVerdeDinheiro},
                             {"N_Entrada", "Entrada*", 90, kVerdeDinheiro}});
    ligarGrade();
    // A new value that differs from the old one is drawn in red, and so is the number of a changed row.
    QHash<int, std::pair<int, bool>> antigo;   // new-value field -> (old field, compared as dates)
    // Built once: for instance N_NASCIMENTO's index maps to NASCIMENTO's index with true, so the
    // style compares them as dates.
    for (const auto& [velho, novo] : kPares)
        antigo.insert(MemTableAnimais->fieldByName(novo).index(),
                      {MemTableAnimais->fieldByName(velho).index(),
                       MemTableAnimais->fieldByName(velho).dataType() == FieldType::Date});
    const int numero = MemTableAnimais->fieldByName("NRO_SISBOV").index();
    GridAnimais->setCellStyle([this, antigo, numero](int row, const Field& f, int role) -> QVariant {
        // Only the text colour is styled; an empty table returns nothing, so no value is read from
        // it.
        if (role != Qt::ForegroundRole || MemTableAnimais->isEmpty())
            return {};
        // The number cell turns red when any pair of the row differs, as alterada decides.
        if (f.index() == numero)
            return alterada(row) ? QVariant(kVermelho) : QVariant();
        const auto it = antigo.constFind(f.index());
        if (it == antigo.constEnd())
            return {};
        const bool mudou = !iguais(MemTableAnimais->valueAt(row, it->first), MemTableAnimais->valueAt(row, f.index()),
                                   it->second);
        return mudou ? QVariant(kVermelho) : QVariant();
    });
    faixaSisbov = new CaixasFaixaSisbov(edtSisbovInicial, edtSisbovFinal, FaixaSisbov::Variante::C, nullptr, this);
}

// ------------------------------------------------------------------------------------------- opening and states

void Tfrm_AnimaisEditar::FormShow()
{
    // Identification starts today and months at 10 with m_ajustandoDatas raised, then one explicit
    // call derives the birth date from them, e.g. 10 months before today.
    m_ajustandoDatas = true;
    edtNIdentificacao->setDate(Clock::today());
    edtNMesesNascimento->setText("10");
    m_ajustandoDatas = false;
    edtNMesesNascimentoChange();
    // The queries are closed and the breed list loaded into BoxNRaca, then btnCancelarClick resets
    // the screen to its empty state.
    DM->FecharQrys();
    carregarRacas(MemTableRacas, {BoxNRaca});
    btnCancelarClick();
}

void Tfrm_AnimaisEditar::LimpaCampos()
{
    PadraoDadosAnimais::LimpaCampos();
    // The entry type goes back to the first choice, "NASCIMENTO".
    BoxTipoEntrada->setCurrentIndex(0);
    // The birth date stays the months of its box before the identification date.
    m_ajustandoDatas = true;
    edtNIdentificacao->setDate(Clock::today());
    m_ajustandoDatas = false;
    edtNMesesNascimentoChange();
    painelNumeros->searchLine()->clear();
    // Closing the query empties the living list until produtorEscolhido opens it again for the
    // next producer.
    QryNumeros->close();
    painelNumeros->updateCount();
    Progresso->setValue(0);
}

bool Tfrm_AnimaisEditar::produtorEscolhido()
{
    // The query is closed before its parameters change; codes come from the boxes, an empty box
    // giving 0.
    QryNumeros->close();
    QryNumeros->setParam("cod_proprietario", edtNProprietario->text().toLongLong());
    QryNumeros->setParam("cod_propriedade", edtNPropriedade->text().toLongLong());
    // A database error is shown and false returned, and the living list stays closed.
    try {
        QryNumeros->open();
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    painelNumeros->updateCount();
    return true;
}

// ------------------------------------------------------------------------------------------- gathering animals

void Tfrm_AnimaisEditar::adicionarAnimal(int linha, QHash<qint64, int>* listados)
{
    // Copies one row of the living list into the edit with each stored value written to both
    // fields of its pair, so a new row starts unchanged.
    const Dataset* q = QryNumeros;
    auto valor = [q, linha](const char* campo) { return q->valueAt(linha, q->fieldByName(campo).index()); };
    const qint64 numero = valor("NRO_SISBOV").toLongLong();
    // A number already in the edit is skipped: through the listados hash when the caller keeps
    // one, otherwise by a search of the table.
    if (listados ? listados->contains(numero) : MemTableAnimais->find("NRO_SISBOV", {qlonglong(numero)}) >= 0)
        return;
    const QString entrada = AlteracaoAnimais::textoEntrada(valor("ID_TIPO_ENTRADA"));
    // Sex is trimmed to its first character and the breed code trimmed, so padded stored values
    // still compare equal to what a later edit writes.
    const QString sexo = valor("SEXO").toString().trimmed().left(1);
    const QString raca = valor("RACA").toString().trimmed();
    const QString racaDescricao = valor("RACA_DESCRICAO").toString();
    // The earlier value of Adicionando is saved and put back, so a call made inside a bulk
    // addition leaves the flag as it found it.
    const bool antes = Adicionando;
    Adicionando = true;
    MemTableAnimais->append();
    MemTableAnimais->setValue("NRO_SISBOV", qlonglong(numero));
    MemTableAnimais->setValue("MANEJO", valor("MANEJO"));
    for (const char* f : {"NASCIMENTO", "N_NASCIMENTO"})
        MemTableAnimais->setValue(f, valor("DATA_NASC"));
    for (const char* f : {"IDENTIFICACAO", "N_IDENTIFICACAO"})
        MemTableAnimais->setValue(f, valor("DATA_IDENTIFICACAO"));
    // With m_ajustandoRaca raised, novaRacaDigitada ignores these writes and the stored
    // description is kept.
    m_ajustandoRaca = true;
    for (const char* f : {"RACA", "N_RACA"})
        MemTableAnimais->setValue(f, raca);
    m_ajustandoRaca = false;
    for (const char* f : {"RACA_DESCRICAO", "N_RACA_DESCRICAO"})
        MemTableAnimais->setValue(f, racaDescricao);
    for (const char* f : {"SEXO", "N_SEXO"})
        MemTableAnimais->setValue(f, sexo);
    for (const char* f : {"Entrada", "N_Entrada"})
        MemTableAnimais->setValue(f, entrada);
    // The post runs beforePost, but with every new value equal to the stored one nothing is
    // reverted.
    MemTableAnimais->post();
    Adicionando = antes;
    // The row the new record landed on is recorded, so later calls skip this number and the sheet
    // import can go straight to it.
    if (listados)
        listados->insert(numero, MemTableAnimais->row());
}

void Tfrm_AnimaisEditar::GridNumerosDblClick()
{
    // Nothing happens when the living list is closed, empty or has no current row.
    if (!QryNumeros->active() || QryNumeros->isEmpty() || QryNumeros->row() < 0)
        return;
    // A pending grid edit is posted first, so adding the new row does not lose it.
    MemTableAnimais->post();
    {
        // An animal hidden by the search line is listed all the same.
        TodasAsLinhas todas(MemTableAnimais);
        adicionarAnimal(QryNumeros->row());
    }
    atualizarPainel();
}

// Both boxes must hold either 15 characters, checked as a Sisbov range, or exactly 6 digits, taken
// as a range of management numbers; digitos tells the caller which. Any other pairing, e.g. 15
// characters with 6 digits, shows the error and returns false.
bool Tfrm_AnimaisEditar::conferirFaixa(int& digitos)
{
    const QString ini = edtSisbovInicial->text();
    const QString fim = edtSisbovFinal->text();
    if (ini.size() == 15 && fim.size() == 15) {
        digitos = 15;
        return conferirFaixaSisbov(this, edtSisbovInicial, edtSisbovFinal);
    }
    if (ini.size() == 6 && fim.size() == 6 && RotinasSisbov::SoNumeros(ini) == ini &&
        RotinasSisbov::SoNumeros(fim) == fim) {
        digitos = 6;
        faixaDeManejos(edtSisbovInicial, edtSisbovFinal);
        return true;
    }
    Prompt::error(windowTitle(),
                  QString("Informe nas duas caixas números Sisbov completos (15 dígitos) ou manejos (6 dígitos)."),
                  this);
    edtSisbovInicial->setFocus();
    return false;
}

void Tfrm_AnimaisEditar::ProcessarFaixa(Modo modo)
{
    int digitos = 0;
    if (!conferirFaixa(digitos))
        return;
    // A pending grid edit is posted before rows are added or removed.
    MemTableAnimais->post();
    {
        // While both lists are walked the panels take no input, and rows hidden by the search line
        // count as well; both are restored at the end of the block.
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todasNumeros(QryNumeros);
        TodasAsLinhas todasAnimais(MemTableAnimais);
        // Adding reads the living list; removing reads the edit list, so only rows already in the
        // edit are removed.
        Dataset* origem = modo == Modo::Adicionar ? QryNumeros : MemTableAnimais;
        // The rows of the range, taken from what is listed: a wide range is never walked number by number.
        QList<int> linhas;
        if (digitos == 15) {
            // The last digit is dropped from the boxes and from each stored number, and both ends
            // are inclusive: 105350000123456 becomes 10535000012345 and matches a range whose
            // boxes start with those 14 digits.
            const qint64 ini = edtSisbovInicial->text().left(14).toLongLong();
            const qint64 fim = edtSisbovFinal->text().left(14).toLongLong();
            const int f = origem->fieldByName("NRO_SISBOV").index();
            for (int r = 0; r < origem->recordCount(); ++r) {
                const qint64 base = origem->valueAt(r, f).toLongLong() / 10;
                if (base >= ini && base <= fim)
                    linhas << r;
            }
        } else {
            // For management numbers, the helper gives one row per number in the range, and only
            // those rows are used.
            linhas = primeiraLinhaPorManejo(origem, edtSisbovInicial->text().toInt(), edtSisbovFinal->text().toInt(),
                                            "NRO_SISBOV", "MANEJO")
                         .values();
        }
        if (modo == Modo::Adicionar) {
            // The listed numbers are hashed once, so each addition in a wide range is a lookup and
            // not a search of the table.
            QHash<qint64, int> listados = linhasPorNumero(MemTableAnimais);
            int i = 0;
            for (int r : linhas) {
                adicionarAnimal(r, &listados);
                deixarPassarEventos(++i);
            }
        } else {
            // Rows are removed from the highest down, so each removal leaves the lower rows still
            // to be removed where they were; with rows 2 and 5, row 5 goes first.
            std::sort(linhas.begin(), linhas.end(), std::greater<int>());
            for (int r : linhas) {
                MemTableAnimais->setRow(r);
                MemTableAnimais->remove();
            }
        }
    }
    // The edit list goes back to its first row once the range is done.
    MemTableAnimais->first();
    atualizarPainel();
}

void Tfrm_AnimaisEditar::btnAdicionarClick() { ProcessarFaixa(Modo::Adicionar); }
void Tfrm_AnimaisEditar::btnExcluirClick() { ProcessarFaixa(Modo::Remover); }

void Tfrm_AnimaisEditar::btnRemoverClick()
{
    // A pending edit of the current row is discarded before that row is removed.
    MemTableAnimais->cancel();
    if (MemTableAnimais->isEmpty() || MemTableAnimais->row() < 0)
        return;
    MemTableAnimais->remove();
    atualizarPainel();
}

// ------------------------------------------------------------------------------------------- grid rules

void Tfrm_AnimaisEditar::MemTableAnimaisBeforePost(Dataset& d)
{
    // A new value typed in the grid that is not one the animal can take goes back to the old value.
    auto voltar = [&d](const char* novo, const char* velho) { d.setValue(novo, d.value(velho)); };
    // Sex must be exactly "M" or "F"; anything else, an empty value included, goes back to the
    // stored sex.
    const QString sexo = d.fieldByName("N_SEXO").asString();
    if (sexo != "M" && sexo != "F")
        voltar("N_SEXO", "SEXO");
    const QString entrada = d.fieldByName("N_Entrada").asString().trimmed();
    // An entry equal to the stored one is kept even when tipoEntrada does not know it; a changed
    // one must be valid.
    if (entrada != d.fieldByName("Entrada").asString() && !entradaValida(entrada))
        voltar("N_Entrada", "Entrada");
    const QString raca = d.fieldByName("N_RACA").asString().trimmed();
    // With the breed code unchanged the description is reset too, so a stale description never
    // survives a post.
    if (raca == d.fieldByName("RACA").asString()) {
        voltar("N_RACA_DESCRICAO", "RACA_DESCRICAO");
        return;
    }
    const int r = linhaDaRaca(MemTableRacas, raca);
    m_ajustandoRaca = true;
    // A known code is rewritten with the list's own code and description; an unknown one puts both
    // back to the stored values.
    if (r >= 0) {
        d.setValue("N_RACA", MemTableRacas->valueAt(r, 0));
        d.setValue("N_RACA_DESCRICAO", MemTableRacas->valueAt(r, 1));
    } else {
        voltar("N_RACA", "RACA");
        voltar("N_RACA_DESCRICAO", "RACA_DESCRICAO");
    }
    m_ajustandoRaca = false;
}

void Tfrm_AnimaisEditar::novaRacaDigitada()
{
    // A complete code typed shows its breed at once; the post decides what stays.
    if (m_ajustandoRaca || Adicionando)
        return;
    // Only a full two-character code is looked up; a single character waits for the next one or
    // for the post.
    const QString codigo = MemTableAnimais->fieldByName("N_RACA").asString();
    const int r = codigo.size() == 2 ? linhaDaRaca(MemTableRacas, codigo) : -1;
    if (r < 0)
        return;
    m_ajustandoRaca = true;
    MemTableAnimais->setValue("N_RACA", MemTableRacas->valueAt(r, 0));
    MemTableAnimais->setValue("N_RACA_DESCRICAO", MemTableRacas->valueAt(r, 1));
    m_ajustandoRaca = false;
}

bool Tfrm_AnimaisEditar::algumValorMarcado() const
{
    // The entry-type box counts as a marked value, besides those the base class checks.
    return PadraoDadosAnimais::algumValorMarcado() || chkEntrada->isChecked();
}

void Tfrm_AnimaisEditar::aplicarValores()
{
    // Sex and breed apply only when their box is checked and holds a value; a checked date or
    // entry type is always written.
    const bool sexo = chkSexo->isChecked() && !BoxNSexo->currentText().isEmpty();
    const bool raca = chkRaca->isChecked() && !BoxNRaca->code().isEmpty();
    // With nothing to apply the current row is not put into edit.
    if (!sexo && !raca && !chkNascimento->isChecked() && !chkIdentificacao->isChecked() && !chkEntrada->isChecked())
        return;
    Dataset* d = MemTableAnimais;
    // The values go to the current row of the edit list.
    d->edit();
    if (sexo)
        d->setValue("N_SEXO", BoxNSexo->currentText().left(1));
    if (chkNascimento->isChecked())
        d->setValue("N_NASCIMENTO", edtNNascimento->date());
    if (chkIdentificacao->isChecked())
        d->setValue("N_IDENTIFICACAO", edtNIdentificacao->date());
    if (raca) {
        m_ajustandoRaca = true;
        d->setValue("N_RACA", BoxNRaca->code());
        // The description is the second field of the combo's text, split by
        // TwoColumnComboBox::fieldsOf.
        d->setValue("N_RACA_DESCRICAO", TwoColumnComboBox::fieldsOf(BoxNRaca->currentText()).value(1));
        m_ajustandoRaca = false;
    }
    if (chkEntrada->isChecked())
        d->setValue("N_Entrada", BoxTipoEntrada->currentText());
    // The post runs beforePost, which keeps or puts back each new value.
    d->post();
}

// ------------------------------------------------------------------------------------------- spreadsheet

void Tfrm_AnimaisEditar::ImportarPlanilha()
{
    const SpreadsheetTable& t = GridImportar;
    const int cSisbov = coluna(t, QString("Nº Sisbov"));
    const int cNascimento = coluna(t, "Nascimento*");
    const int cIdentificacao = coluna(t, QString("Identificação*"));
    const int cRacaCod = coluna(t, QString("Cód Raça*"));
    const int cRaca = coluna(t, QString("Raça*"));
    const int cSexo = coluna(t, "Sexo*");
    const int cEntrada = coluna(t, "Entrada*");
    if (!colunasSuficientes(this, cSisbov + cNascimento + cIdentificacao + cRaca + cSexo + cEntrada, 15))
        return;
    MemTableAnimais->post();
    QStringList recusadas;
    // Without a "Nº Sisbov" column no row is read, but the progress is closed and the notice still
    // shown.
    if (cSisbov >= 0) {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todasNumeros(QryNumeros);
        TodasAsLinhas todas(MemTableAnimais);
        const QHash<qint64, int> vivos = linhasPorNumero(QryNumeros);
        QHash<qint64, int> listados = linhasPorNumero(MemTableAnimais);
        Field& campoData = MemTableAnimais->fieldByName("N_NASCIMENTO");
        // Row 0 holds the headers, so the progress runs over the rows from 1.
        progressoInicio(t.rowCount() - 1);
        for (int r = 1; r < t.rowCount(); ++r) {
            progressoPasso(r);
            const QString digitos = RotinasSisbov::SoNumeros(t.text(r, cSisbov));
            // A row whose number cell has no digits is skipped without being reported.
            if (digitos.isEmpty())
                continue;
            const qint64 numero = digitos.toLongLong();
            // A number neither in the edit nor among the farm's living animals is refused.
            if (!listados.contains(numero) && !vivos.contains(numero)) {
                recusadas << linhaRecusada(r, digitos, QString("não é um animal vivo deste produtor nesta propriedade"));
                continue;
            }
            // Every cell is read before anything is written: a row with a bad cell is left as it was.
            QStringList erros;
            const auto nascimento = dataCelula(t, r, cNascimento, campoData, "Nascimento*", erros);
            const auto identificacao = dataCelula(t, r, cIdentificacao, campoData, QString("Identificação*"), erros);
            // Only the first letter counts, upper-cased: "macho" gives "M", while "x" is refused.
            const QString sexo = textoCelula(t, r, cSexo).left(1).toUpper();
            if (!sexo.isEmpty() && sexo != "M" && sexo != "F")
                erros << QString("Sexo* \"%1\"").arg(textoCelula(t, r, cSexo));
            const QString entrada = textoCelula(t, r, cEntrada).toUpper();
            if (!entrada.isEmpty() && !entradaValida(entrada))
                erros << QString("Entrada* \"%1\"").arg(textoCelula(t, r, cEntrada));
            if (!erros.isEmpty()) {
                recusadas << linhaRecusada(r, digitos, QString("valor inválido em ") + erros.join(", "));
                continue;
            }
            // An accepted number not yet in the edit is brought in first, its old and new values
            // taken from the living list.
            if (!listados.contains(numero))
                adicionarAnimal(vivos.value(numero), &listados);
            MemTableAnimais->setRow(listados.value(numero));
            // The breed is what the user changed on the sheet: its code, or else its name.
            const QString codigo = textoCelula(t, r, cRacaCod).toUpper();
            const QString nome = textoCelula(t, r, cRaca);
            int raca = -1;
            // The code cell wins when it differs from the row's new code; otherwise the name cell
            // is matched against the list's descriptions, ignoring case. A cell equal to the row's
            // current value changes nothing.
            if (!codigo.isEmpty() && codigo != MemTableAnimais->value("N_RACA").toString()) {
                raca = linhaDaRaca(MemTableRacas, codigo);
                if (raca < 0)
                    erros << QString("Cód Raça* \"%1\" não cadastrada").arg(codigo);
            } else if (!nome.isEmpty() && nome != MemTableAnimais->value("N_RACA_DESCRICAO").toString()) {
                raca = MemTableRacas->find("Descricao", {nome}, Dataset::CaseInsensitive);
                if (raca < 0)
                    erros << QString("Raça* \"%1\" não cadastrada").arg(nome);
            }
            // A row refused for its breed stays in the edit as it was brought in, with nothing
            // changed.
            if (!erros.isEmpty()) {
                recusadas << linhaRecusada(r, digitos, erros.join(", "));
                continue;
            }
            // Empty cells leave their values as they are; only the cells that were filled are
            // written.
            MemTableAnimais->edit();
            if (nascimento)
                MemTableAnimais->setValue("N_NASCIMENTO", *nascimento);
            if (identificacao)
                MemTableAnimais->setValue("N_IDENTIFICACAO", *identificacao);
            if (raca >= 0) {
                m_ajustandoRaca = true;
                MemTableAnimais->setValue("N_RACA", MemTableRacas->valueAt(raca, 0));
                MemTableAnimais->setValue("N_RACA_DESCRICAO", MemTableRacas->valueAt(raca, 1));
                m_ajustandoRaca = false;
            }
            if (!sexo.isEmpty())
                MemTableAnimais->setValue("N_SEXO", sexo);
            if (!entrada.isEmpty())
                MemTableAnimais->setValue("N_Entrada", entrada);
            // The post still runs beforePost over the values just written.
            MemTableAnimais->post();
        }
    }
    progressoFim();
    MemTableAnimais->first();
    atualizarPainel();
    // The rows refused, each with its reason, are reported to the user.
    avisarImportacao(this, recusadas);
}

// ------------------------------------------------------------------------------------------- save

bool Tfrm_AnimaisEditar::alterada(int row) const
{
    // A row is changed when any one of its six pairs differs; a change of description alone counts
    // too.
    const Dataset* d = MemTableAnimais;
    for (const auto& [velho, novo] : kPares) {
        const Field& f = d->fieldByName(velho);
        if (!iguais(d->valueAt(row, f.index()), d->valueAt(row, d->fieldByName(novo).index()),
                    f.dataType() == FieldType::Date))
            return true;
    }
    return false;
}

int Tfrm_AnimaisEditar::contarAlteradas()
{
    return contarLinhas(MemTableAnimais, [this](int r) { return alterada(r); });
}

void Tfrm_AnimaisEditar::btnSalvarClick()
{
    // Posting first makes a value still being typed count as a change.
    MemTableAnimais->post();
    // An empty edit list only resets the screen, as "Cancelar" does.
    if (semLinhas(MemTableAnimais)) {
        btnCancelarClick();
        return;
    }
    // A reason is required before anything is counted or asked.
    if (Box_Motivo->currentText().isEmpty()) {
        Prompt::plain(QStringLiteral("Telva"), QStringLiteral("Informe um motivo!"), this);
        Box_Motivo->setFocus();
        return;
    }
    // The count of changed rows picks which of the two messages is asked; saving happens only when
    // confirmed.
    if (confirmarGravacao(this, contarAlteradas(),
                          "Não há registros aptos salvar a edição, revise e caso não queira continuar clique em "
                          "cancelar!",
                          "Há %1 Registro(s) apto(s) para edição, deseja continuar?"))
        SalvarAlteracao();
}

bool Tfrm_AnimaisEditar::SalvarAlteracao()
{
    AlteracaoAnimais::Alteracao alteracao;
    alteracao.codProprietario = edtNProprietario->text().toLongLong();
    alteracao.codPropriedade = edtNPropriedade->text().toLongLong();
    // The change is dated today by Clock.
    alteracao.data = Clock::today();
    alteracao.motivo = Box_Motivo->currentText();
    {
        // Every row counts, including those the search line hides.
        TodasAsLinhas todas(MemTableAnimais);
        const Dataset* d = MemTableAnimais;
        auto valor = [d](int r, const char* campo) { return d->valueAt(r, d->fieldByName(campo).index()); };
        auto mudou = [&](int r, const char* velho, const char* novo, bool data) {
            return !iguais(valor(r, velho), valor(r, novo), data);
        };
        for (int r = 0; r < d->recordCount(); ++r) {
            if (!alterada(r))
                continue;
            // Only what the user changed goes: the other values stay as they are stored now.
            AlteracaoAnimais::Mudanca m;
            m.nroSisbov = valor(r, "NRO_SISBOV").toLongLong();
            // Only pairs that differ fill a field of the change: a row where only the sex changed
            // sends only sexo.
            if (mudou(r, "NASCIMENTO", "N_NASCIMENTO", true))
                m.nascimento = valor(r, "N_NASCIMENTO").toDate();
            if (mudou(r, "IDENTIFICACAO", "N_IDENTIFICACAO", true))
                m.identificacao = valor(r, "N_IDENTIFICACAO").toDate();
            if (mudou(r, "RACA", "N_RACA", false))
                m.raca = valor(r, "N_RACA").toString();
            if (mudou(r, "SEXO", "N_SEXO", false))
                m.sexo = valor(r, "N_SEXO").toString();
            if (mudou(r, "Entrada", "N_Entrada", false))
                m.tipoEntrada = AlteracaoAnimais::tipoEntrada(valor(r, "N_Entrada").toString());
            // What the user saw is what the change records as old: it is saved only while it still stands.
            AlteracaoAnimais::Listado listado;
            listado.nascimento = valor(r, "NASCIMENTO").toDate();
            listado.identificacao = valor(r, "IDENTIFICACAO").toDate();
            listado.raca = valor(r, "RACA").toString();
            listado.sexo = valor(r, "SEXO").toString();
            // An entry text tipoEntrada does not know, which gives 0, is sent as a null value.
            const int entrada = AlteracaoAnimais::tipoEntrada(valor(r, "Entrada").toString());
            listado.tipoEntrada = entrada ? QVariant(entrada) : QVariant();
            m.listado = listado;
            alteracao.animais.append(m);
        }
    }

    // DM's queries are closed before the save opens its transaction.
    DM->FecharQrys();
    AlteracaoAnimais::Resultado r;
    try {
        // The window takes no input while the transaction is open; its messages still pass.
        ModalProgress progresso(this, windowTitle(), "Gravando as alterações...", false);
        // The callback mirrors each step on the side bar and in the modal; the range is at least 1
        // so a zero maximum does not make the bar busy.
        r = AlteracaoAnimais::salvarAlteracao(*DM->Conexao, alteracao, [this, &progresso](int maximo, int posicao) {
            Progresso->setRange(0, std::max(1, maximo));
            Progresso->setValue(posicao);
            progresso.step(maximo, posicao);
        });
    } catch (const DbError& e) {
        // The bar is reset whether the save fails or finishes.
        Progresso->setValue(0);
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    Progresso->setValue(0);
    // Stale values come first: the other refusals may only follow from them.
    if (r.conflito) {
        Prompt::Request m;
        m.kind = Prompt::Kind::Error;
        m.title = windowTitle();
        // Without a list of numbers only a general warning is shown; with one, the first of them
        // is located in the grid and the numbers are listed.
        if (r.alteradosPorOutros.isEmpty()) {
            m.text = "Outro usuário alterou os mesmos animais neste mesmo momento: nada foi salvo.\r\n\r\nFeche a "
                     "edição, liste os animais de novo para ver os dados atuais e refaça as alterações.";
        } else {
            QStringList numeros;
            for (qint64 n : r.alteradosPorOutros)
                numeros << QString::number(n);
            MemTableAnimais->locate("NRO_SISBOV", qlonglong(r.alteradosPorOutros.first()));
            m.text = "Outro usuário alterou estes animais depois que eles foram listados: nada foi salvo.\r\n\r\n" +
                     listaLimitada(numeros) +
                     "\r\n\r\nFeche a edição, liste os animais de novo para ver os dados atuais e refaça as "
                     "alterações.";
        }
        m.details = r.conflito->details();
        Prompt::show(m, this);
        return false;
    }
    // Refused animals mean nothing was saved; the user is told which ones and why.
    if (!r.recusados.isEmpty()) {
        QList<QPair<qint64, QString>> recusados;
        for (const AlteracaoAnimais::Recusa& x : r.recusados)
            recusados.append({x.nroSisbov, x.motivo});
        avisarRecusados(recusados);
        return false;
    }
    // A save with no conflict and no refusal that still wrote nothing means the new values were
    // already stored.
    if (!r.gravado) {
        Prompt::warning(windowTitle(),
                        "Os animais listados já têm gravados os valores novos: não há o que salvar.", this);
        return false;
    }
    Prompt::information(windowTitle(),
                        "Animais Salvos com Sucesso!\r\n\r\nNº da Coleta de Alteração = " + QString::number(r.idColeta) +
                            "\r\n\r\nNº do Lote de Alteração de Animais = " + QString::number(r.idAlteracao),
                        this);
    // After a successful save the screen is reset for a new edit.
    btnCancelarClick();
    return true;
}

void Tfrm_AnimaisEditar::avisarRecusados(const QList<QPair<qint64, QString>>& recusados)
{
    QStringList linhas;
    // Each refusal becomes one line, "number: reason".
    for (const auto& [numero, motivo] : recusados)
        linhas << QString("%1: %2").arg(numero).arg(motivo);
    // The first animal at fault is shown in the grid.
    if (!recusados.isEmpty())
        MemTableAnimais->locate("NRO_SISBOV", qlonglong(recusados.first().first));
    Prompt::error(windowTitle(),
                  "Nenhuma alteração foi salva: os animais abaixo não podem ser alterados assim.\r\n\r\n" +
                      listaLimitada(linhas) +
                      "\r\n\r\nCorrija os valores ou retire esses animais da lista e salve novamente.",
                  this);
}
