/*
 * Fills, reads and moves rows between the in-memory animal tables that the lot screens show side
 * by side, and builds the panel that picks which rows move. definirCampos defines each table,
 * preencher loads it from Lotes::Animal values, and animal reads it back by position. The Campo
 * enum and linhaDe follow the field order definirCampos creates, so all three must change
 * together. PainelDivisao turns its radio group and boxes into a Lotes::Regra. Its mover passes
 * that rule to ListasLote::mover, which appends to the destination and rebuilds the source.
 */
#include "ListasLote.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace ListasLote {

namespace {

// Field order of a list; `animal` and `linhaDe` read and write it.
enum Campo {
    // Positions used by valueAt, from NRO_SISBOV at 0 to LOTE_ORIGEM at 13. They must follow the
    // order of the addFieldDef calls in definirCampos.
    NRO_SISBOV, MANEJO, RACA, RACA_DESCRICAO, SEXO, IDADE, NOVENTENA, HILTON, PESO, ARROBA30, DT_IDENTIFICACAO,
    DT_NASCIMENTO, ERA_ANIMAL, LOTE_ORIGEM
};

// Fourteen values in Campo order, since appendRecord takes them by position.
QVariantList linhaDe(const Lotes::Animal& a)
{
    return {a.nroSisbov,      a.manejo,    a.raca,       a.racaDescricao, a.sexo,           a.idade,
            a.noventena,      a.hilton,    a.peso,       a.arroba30,      a.identificacao,  a.nascimento,
            a.era,            a.loteOrigem};
}

// A cell style callback that only colours the SEXO column's background and text. MACHO gets blue
// with white text and FÊMEA purple with black text. Any other value, column or role gets an empty
// QVariant, so the grid keeps its own styling.
QVariant corDoSexo(int linha, const Field& f, int papel)
{
    if (f.fieldName() != QLatin1String("SEXO") || (papel != Qt::BackgroundRole && papel != Qt::ForegroundRole))
        return {};
    // The value is upper-cased first, so "Macho" and "MACHO" both match.
    const QString sexo = f.dataset()->valueAt(linha, f.index()).toString().toUpper();
    if (sexo == QStringLiteral("MACHO"))
        return papel == Qt::BackgroundRole ? QColor(Qt::blue) : QColor(Qt::white);
    if (sexo == QStringLiteral("FÊMEA"))
        return papel == Qt::BackgroundRole ? QColor(128, 0, 128) : QColor(Qt::black);
    return {};
}

} // namespace

void definirCampos(Dataset* t)
{
    t->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov")->displayFormat = "00  00  0000  000000 - 0";
    t->addFieldDef("MANEJO", FieldType::String, 6, "Manejo");
    t->addFieldDef("RACA", FieldType::String, 2, "Cód Raça");
    t->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, "Raça");
    t->addFieldDef("SEXO", FieldType::String, 10, "Sexo");
    t->addFieldDef("IDADE", FieldType::Integer, 0, "Idade");
    t->addFieldDef("NOVENTENA", FieldType::String, 10, "Noventena");
    t->addFieldDef("HILTON", FieldType::String, 10, "Hilton");
    t->addFieldDef("PESO", FieldType::Integer, 0, "Peso");
    // This mixed-case name is the one novaGrade's column list uses; a rename must change both
    // places.
    t->addFieldDef("Arroba30", FieldType::Integer, 0, "@30");
    t->addFieldDef("DT_IDENTIFICACAO", FieldType::Date, 0, "Identificação")->displayFormat = "dd/mm/yyyy";
    t->addFieldDef("DT_NASCIMENTO", FieldType::Date, 0, "Nascimento")->displayFormat = "dd/mm/yyyy";
    t->addFieldDef("ERA_ANIMAL", FieldType::String, 20, "ERA");
    t->addFieldDef("LoteOrigem", FieldType::Integer, 0, "Lote de Origem");
    // The table is opened only after every field is defined.
    t->open();
}

void preencher(Dataset* t, const QList<Lotes::Animal>& animais)
{
    // The guard lasts until the function returns, so emptying and refilling do not update attached
    // controls row by row.
    const ControlsDisabled suspenso(t);
    t->emptyTable();
    for (const Lotes::Animal& a : animais)
        t->appendRecord(linhaDe(a));
    // Leaves the first record current. On an empty list there is no record to move to.
    t->first();
}

Lotes::Animal animal(const Dataset& t, int r)
{
    Lotes::Animal a;
    a.nroSisbov = t.valueAt(r, NRO_SISBOV).toLongLong();
    a.manejo = t.valueAt(r, MANEJO).toString();
    a.raca = t.valueAt(r, RACA).toString();
    a.racaDescricao = t.valueAt(r, RACA_DESCRICAO).toString();
    a.sexo = t.valueAt(r, SEXO).toString();
    // Age stays a QVariant, so an unknown (null) age survives the round trip.
    a.idade = t.valueAt(r, IDADE);
    a.noventena = t.valueAt(r, NOVENTENA).toString();
    a.hilton = t.valueAt(r, HILTON).toString();
    a.peso = t.valueAt(r, PESO).toInt();
    a.arroba30 = t.valueAt(r, ARROBA30).toInt();
    a.identificacao = t.valueAt(r, DT_IDENTIFICACAO).toDate();
    a.nascimento = t.valueAt(r, DT_NASCIMENTO).toDate();
    a.era = t.valueAt(r, ERA_ANIMAL).toString();
    // A null origin reads as 0, which Lotes::gravar takes to mean the animal had no lot.
    a.loteOrigem = t.valueAt(r, LOTE_ORIGEM).toLongLong();
    return a;
}

QList<Lotes::Animal> animais(const Dataset& t)
{
    QList<Lotes::Animal> out;
    out.reserve(t.recordCount());
    for (int r = 0; r < t.recordCount(); ++r)
        out.append(animal(t, r));
    return out;
}

// The management number, birth date and origin lot stay in the table but get no column here.
DBGrid* novaGrade(QWidget* pai, const QString& nome, const QString& nomeLido, Dataset* tabela)
{
    auto* g = new DBGrid(pai);
    g->setObjectName(nome);
    g->setAccessibleName(nomeLido);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setDataset(tabela);
    g->setColumns({{"NRO_SISBOV", "Nº Sisbov", 168},
                   {"RACA", "Cód Raça", 62},
                   {"RACA_DESCRICAO", "Raça", 80},
                   {"SEXO", "Sexo", 50},
                   {"IDADE", "Idade", 40},
                   {"NOVENTENA", "Noventena", 80},
                   {"HILTON", "Hilton", 50},
                   {"PESO", "Peso", 40},
                   {"Arroba30", "@30", 35},
                   {"DT_IDENTIFICACAO", "Identificação", 85},
                   {"ERA_ANIMAL", "ERA", 95}});
    g->setCellStyle(corDoSexo);
    return g;
}

int mover(DBGrid* grade, Dataset* destino, const Lotes::Regra& regra)
{
    Dataset* origem = grade->dataset();
    // Nothing happens on a missing or empty source table.
    if (!origem || origem->isEmpty())
        return 0;
    QSet<int> levar;
    // Manual takes the selected rows, falling back to the current row. Lotes::atende never takes a
    // row for Manual, so the rule path would find nothing.
    if (regra.divisao == Lotes::Divisao::Manual) {
        if (QItemSelectionModel* sel = grade->selectionModel())
            for (const QModelIndex& i : sel->selectedRows())
                levar.insert(i.row());
        // row() below 0 means there is no current row, so nothing is taken.
        if (levar.isEmpty() && origem->row() >= 0)
            levar.insert(origem->row());
    } else {
        for (int r = 0; r < origem->recordCount(); ++r)
            if (Lotes::atende(regra, animal(*origem, r)))
                levar.insert(r);
    }
    if (levar.isEmpty())
        return 0;
    // Both tables are rebuilt once rather than row by row: a rule may move tens of thousands of rows.
    QList<Lotes::Animal> ficam, vao;
    // Keeps the source order on both sides. Example: 5 rows with rows 1 and 3 taken appends rows 1
    // then 3 to the destination and refills the source with rows 0, 2, 4.
    for (int r = 0; r < origem->recordCount(); ++r)
        (levar.contains(r) ? vao : ficam).append(animal(*origem, r));
    // Cleared before the source is rebuilt, since the old selected row numbers would point at
    // other animals afterwards.
    grade->clearSelection();
    {
        // The destination is only appended to; its existing rows stay.
        const ControlsDisabled suspenso(destino);
        for (const Lotes::Animal& a : vao)
            destino->appendRecord(linhaDe(a));
    }
    // Refilling the source makes its first row current again.
    preencher(origem, ficam);
    return int(vao.size());
}

} // namespace ListasLote

// ---------------------------------------------------------------------------------- the panel

namespace {
// The index of each entry becomes its button id, and divisao() casts that id to Lotes::Divisao.
// The order must therefore match that enum.
const QStringList kDivisoes = {"Manual", "Machos", "Fêmeas", "Arroba/30", "Raça"};
const QString kTodos = QStringLiteral("Todos");
} // namespace

PainelDivisao::PainelDivisao(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The lists beside it get the width.
    setMaximumWidth(200);
    rgDivisao = new QGroupBox("Divisão", this);
    rgDivisao->setObjectName("rgDivisao");
    auto* lr = new QVBoxLayout(rgDivisao);
    m_grupo = new QButtonGroup(rgDivisao);
    for (int i = 0; i < kDivisoes.size(); ++i) {
        auto* b = new QRadioButton(kDivisoes[i], rgDivisao);
        b->setObjectName(QStringLiteral("rbDivisao%1").arg(i));
        m_grupo->addButton(b, i);
        lr->addWidget(b);
    }
    // Manual starts checked.
    m_grupo->button(0)->setChecked(true);
    lay->addWidget(rgDivisao);

    BoxERAS = Caixas::novaLista(this, "BoxERAS", {kTodos, "0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"});
    BoxERAS->setEditable(false);
    QStringList arrobas;
    // Twenty-one entries from "5 Arrobas" to "25 Arrobas". regra takes the leading number back out
    // of the text.
    for (int a = 5; a <= 25; ++a)
        arrobas << QStringLiteral("%1 Arrobas").arg(a);
    BoxArroba30 = Caixas::novaLista(this, "BoxArroba30", arrobas);
    BoxArroba30->setEditable(false);
    // Starts with no choice, so an Arroba30 rule is refused until one is picked.
    BoxArroba30->setCurrentIndex(-1);
    BoxNRaca = new TwoColumnComboBox(this);
    BoxNRaca->setObjectName("BoxNRaca");
    BoxNRaca->setHeading("Cód", "Raça");
    // Each box is preceded by a label tied to it.
    for (const auto& [texto, caixa] : {std::pair<const char*, QWidget*>{"ERA do Animal", BoxERAS},
                                       {"Arrobas", BoxArroba30},
                                       {"Raça", BoxNRaca}}) {
        lay->addWidget(Caixas::novoRotulo(QString::fromUtf8(texto), caixa, this));
        lay->addWidget(caixa);
    }
    btnSelecionar = Caixas::novoBotao(this, "btnSelecionar", ">>> Selecionar >>>");
    btnVoltar = Caixas::novoBotao(this, "btnVoltar", "<<< Voltar <<<");
    lay->addSpacing(12);
    lay->addWidget(btnSelecionar);
    lay->addWidget(btnVoltar);
    lay->addStretch(1);
    // idToggled also fires for the button being unchecked. Reacting only to the checked one
    // updates the boxes once per change.
    connect(m_grupo, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            rgDivisaoClick();
    });
    // Sets the enabled boxes for the initial Manual choice.
    rgDivisaoClick();
}

void PainelDivisao::carregarRacas()
{
    BoxNRaca->setHeading("Cód", "Raça");
    try {
        for (const QVariantList& r :
             DM->Conexao->rows("select lr.CODIGO, lr.DESCRICAO from LISTA_RACA lr order by lr.DESCRICAO asc"))
            BoxNRaca->addRow(r.value(0).toString().trimmed(), r.value(1).toString().trimmed());
    } catch (const DbError& e) {
        Prompt::error(window()->windowTitle(), e, window());
    }
    // Leaves no breed chosen, so a Raça rule is refused until one is picked.
    BoxNRaca->setCurrentIndex(-1);
}

Lotes::Divisao PainelDivisao::divisao() const
{
    // checkedId is -1 when no button is checked; the clamp turns that into 0, Manual.
    return static_cast<Lotes::Divisao>(std::max(0, m_grupo->checkedId()));
}

// d must be one of the ids 0 to 4 given in the constructor.
void PainelDivisao::escolher(Lotes::Divisao d) { m_grupo->button(int(d))->setChecked(true); }

void PainelDivisao::rgDivisaoClick()
{
    const Lotes::Divisao d = divisao();
    // The ERA box serves both sexes. Manual enables none of the three boxes.
    BoxERAS->setEnabled(d == Lotes::Divisao::Machos || d == Lotes::Divisao::Femeas);
    BoxArroba30->setEnabled(d == Lotes::Divisao::Arroba30);
    BoxNRaca->setEnabled(d == Lotes::Divisao::Raca);
}

std::optional<Lotes::Regra> PainelDivisao::regra(QString* falta) const
{
    Lotes::Regra r;
    r.divisao = divisao();
    switch (r.divisao) {
    case Lotes::Divisao::Manual:
        break;
    case Lotes::Divisao::Machos:
    case Lotes::Divisao::Femeas:
        if (BoxERAS->currentIndex() > 0)
            r.era = BoxERAS->currentText();
        break;
    case Lotes::Divisao::Arroba30:
        if (BoxArroba30->currentIndex() < 0) {
            if (falta)
                *falta = QStringLiteral("Escolha a quantidade de Arrobas!");
            return std::nullopt;
        }
        // Takes the text before the first space, e.g. "12 Arrobas" gives 12.
        r.arrobas = BoxArroba30->currentText().section(' ', 0, 0).toInt();
        break;
    case Lotes::Divisao::Raca:
        r.raca = BoxNRaca->code();
        // Without a breed the rule would take every animal.
        if (r.raca.isEmpty()) {
            if (falta)
                *falta = QStringLiteral("Escolha uma Raça!");
            return std::nullopt;
        }
        break;
    }
    return r;
}

// Shows the missing choice as a warning and moves nothing; otherwise returns the count from
// ListasLote::mover.
int PainelDivisao::mover(DBGrid* origem, Dataset* destino)
{
    QString falta;
    const std::optional<Lotes::Regra> r = regra(&falta);
    if (!r) {
        Prompt::warning(window()->windowTitle(), falta, window());
        return 0;
    }
    return ListasLote::mover(origem, destino, *r);
}
