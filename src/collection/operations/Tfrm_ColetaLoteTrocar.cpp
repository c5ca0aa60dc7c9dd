/*
 * Builds the lot-change dialog: read-only boxes showing the grid's current row, a grid of the
 * lots, a grid of the weight ranges, and the Salvar and Cancelar row. The number and weight are
 * copied when the dialog opens, and the lot query is refreshed or opened. When the weight is
 * positive, the lot cursor is walked to a lot whose range holds it. Saving asks for confirmation
 * and moves the animal to the lot under the lot grid's cursor.
 */
#include "Tfrm_ColetaLoteTrocar.h"
#include "collection/entry/CadastroColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Trocar Lote do Animal");

struct Campo {
    const char* rotulo;
    const char* coluna;
};
// Box captions and the grid columns they show, laid out four to a row in this order.
const Campo kCampos[] = {
    {"Nº Sisbov", "NRO_SISBOV"},         {"Manejo", "MANEJO"},
    {"Raça", "RACA_NOME"},               {"Sexo", "SEXO"},
    {"#", "ID_LOTE"},                    {"Lote", "LOTE"},
    {"Última Pesagem", "DATA_ULTIMOPESO"}, {"Último Peso KG", "PESO_ULTIMO"},
    {"Último Peso @30", "PESO_ULTIMOARROBA"}, {"ERA Animal", "ERA_ANIMAL"},
    {"Peso KG", "PESO"},                 {"Peso @15", "ARROBA"},
    {"Peso @30", "ARROBABRUTA"},
};

} // namespace

Tfrm_ColetaLoteTrocar::Tfrm_ColetaLoteTrocar(TDM_Coleta* modulo, QWidget* parent) : QDialog(parent), m_modulo(modulo)
{
    setObjectName("frm_ColetaLoteTrocar");
    setWindowTitle(kTitulo);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const Dataset& grade = *modulo->QryAnimaisColetaGrid;
    // Without a current row the number stays 0, which makes Salvar do nothing, and every box stays
    // empty.
    const bool temLinha = grade.active() && !grade.isEmpty() && grade.row() >= 0;
    if (temLinha) {
        m_numero = grade.value("NRO_SISBOV").toLongLong();
        m_peso = grade.value("PESO").toInt();
    }
    int i = 0;
    for (const Campo& c : kCampos) {
        QLineEdit* e = Caixas::novaCaixa(this, QStringLiteral("edt_") + QString::fromLatin1(c.coluna));
        e->setReadOnly(true);
        e->setText(temLinha ? grade.fieldByName(QString::fromLatin1(c.coluna)).displayText() : QString());
        // Four boxes to a row, each taking two layout rows: e.g. entry 5 ("Lote") goes to row (5 /
        // 4) * 2 = 2, column 5 % 4 = 1.
        Caixas::rotular(g, QString::fromUtf8(c.rotulo), e, (i / 4) * 2, i % 4);
        caixas.insert(QString::fromLatin1(c.coluna), e);
        ++i;
    }
    Caixas::nomear(caixas.value("ID_LOTE"), "Código do Lote");
    lay->addLayout(g);
    GridLotes = new DBGrid(this);
    GridLotes->setObjectName("GridLotes");
    GridLotes->setAccessibleName("Lotes");
    GridLotes->setDataset(modulo->QryLotes);
    GridLotes->setColumns({{"NUMERO_LOTE", "Número"}, {"OBS", "Descrição"}, {"TIPO", "Tipo"}, {"QTD", "Nº Animais"}});
    GridFaixas = new DBGrid(this);
    GridFaixas->setObjectName("GridFaixas");
    GridFaixas->setAccessibleName("Faixas de Peso");
    GridFaixas->setDataset(modulo->QryLotesFaixas);
    GridFaixas->setColumns({{"PESO_INICIAL", "Início KG"},
                            {"PESO_FINAL", "Fim KG"},
                            {"30_Inicial", "@30 Início"},
                            {"30_Final", "@30 Fim"},
                            {"15_Inicial", "@15 Início"},
                            {"15_Final", "@15 Fim"}});
    auto* grades = new QHBoxLayout;
    grades->addWidget(GridLotes, 1);
    grades->addWidget(GridFaixas, 1);
    lay->addLayout(grades, 1);
    const ComponentesColeta::Botoes botoes = ComponentesColeta::botoesDialogo(this, lay, "btnSalvar", "Salvar");
    btnSalvar = botoes.confirmar;
    btnCancelar = botoes.cancelar;
    resize(760, 480);
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_ColetaLoteTrocar::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    Dataset& lotes = *modulo->QryLotes;
    // An open query is refreshed so its rows are read again; either way the cursor then starts on
    // the first lot.
    if (lotes.active())
        lotes.refresh();
    else
        lotes.open();
    lotes.first();
    // A weight of 0 (none read, or no row) leaves the first lot selected.
    if (m_peso >= 1)
        escolherPeloPeso();
}

void Tfrm_ColetaLoteTrocar::escolherPeloPeso()
{
    Dataset& lotes = *m_modulo->QryLotes;
    Dataset& faixas = *m_modulo->QryLotesFaixas;
    const int peso = m_peso;
    // The first lot with a range that holds the weight; none: the walk ends on the last lot.
    for (lotes.first(); !lotes.isEmpty(); lotes.next()) {
        // Ranges are compared inclusively: a weight of 300 matches a range of 250 to 300.
        if (faixas.active())
            for (faixas.first(); !faixas.isEmpty() && !faixas.eof(); faixas.next())
                if (faixas.value("PESO_INICIAL").toInt() <= peso && peso <= faixas.value("PESO_FINAL").toInt())
                    return;
        // isEmpty never ends the walk on a non-empty query, so the walk stops here once recNo
        // reaches the last record, e.g. the 3rd of 3 lots.
        if (lotes.recNo() >= lotes.recordCount())
            return;
    }
}

void Tfrm_ColetaLoteTrocar::btnSalvarClick()
{
    const Dataset& lotes = *m_modulo->QryLotes;
    // With no lots or no animal the click is ignored without a message.
    if (!lotes.active() || lotes.isEmpty() || m_numero == 0)
        return;
    // No closes the dialog without writing, rather than returning to it.
    if (!Prompt::yesNo(kTitulo, QStringLiteral("Deseja realmente trocar o Lote deste Animal pelo Selecionado?"), Prompt::No,
                       this)) {
        reject();
        return;
    }
    try {
        // The lot is the one under the lot grid's cursor, whether the user or escolherPeloPeso put
        // it there; a DbError is shown and keeps the dialog open.
        CadastroColeta::trocarLote(*m_modulo->Conexao, m_modulo->idColeta(), m_numero, lotes.value("ID_LOTE").toInt());
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, this);
        return;
    }
    accept();
}
