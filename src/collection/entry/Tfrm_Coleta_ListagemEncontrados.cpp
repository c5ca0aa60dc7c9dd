/*
 * Lists every row of the animal lookup in a grid with a search line, and below it shows how many
 * males, females and distinct farms remain among the rows the search leaves. Selecionar, a double
 * click and Enter on the grid all go through btnSelecionarClick, which accepts only while a row is
 * visible. reject closes the lookup unless a choice was made. done removes the search filter and
 * puts the cursor back on the chosen number, so the caller gets the whole lookup positioned on the
 * animal.
 */
#include "Tfrm_Coleta_ListagemEncontrados.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

Tfrm_Coleta_ListagemEncontrados::Tfrm_Coleta_ListagemEncontrados(TDM_Coleta* modulo, QWidget* parent)
    : QDialog(parent), m_modulo(modulo)
{
    setObjectName("frm_Coleta_ListagemEncontrados");
    setWindowTitle("Coleta - Listagem de Números Encontrados");
    auto* lay = new QVBoxLayout(this);
    Painel = new GridPanel(this);
    Painel->setObjectName("Painel");
    Grid = Painel->grid();
    Grid->setObjectName("Grid");
    Grid->setAccessibleName("Números Encontrados");
    Grid->setDataset(modulo->QryBuscaPorSisbov);
    Grid->setColumns({{"NRO_SISBOV", "Nº Sisbov"},
                      {"REGISTRO", "Registro"},
                      {"RACA", "Raça"},
                      {"SEXO", "Sexo"},
                      {"DATA_NASC", "Nascimento"},
                      {"RAZAO_SOCIAL", "Propriedade Rural"},
                      {"NOME_PRO", "Proprietário"}});
    lay->addWidget(Painel, 1);
    auto* rodape = new QHBoxLayout;
    lblResumo = new QLabel(this);
    lblResumo->setObjectName("lblResumo");
    rodape->addWidget(lblResumo, 1);
    btnSelecionar = Caixas::novoBotao(this, "btnSelecionar", "Selecionar");
    rodape->addWidget(btnSelecionar);
    lay->addLayout(rodape);
    resize(820, 400);
    connect(btnSelecionar, &QPushButton::clicked, this, &Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick);
    connect(Grid, &DBGrid::rowDoubleClicked, this, &Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick);
    connect(Grid, &DBGrid::enterPressed, this, &Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick);
    // After the panel's own reaction, which narrows the rows.
    connect(Painel->searchLine(), &QLineEdit::textChanged, this, &Tfrm_Coleta_ListagemEncontrados::atualizarResumo);
    // Drawn once at the start, because textChanged fires only when the search text changes.
    Painel->updateCount();
    atualizarResumo();
    Grid->setFocus();
}

void Tfrm_Coleta_ListagemEncontrados::atualizarResumo()
{
    const Dataset& d = *m_modulo->QryBuscaPorSisbov;
    int machos = 0, femeas = 0;
    QSet<QString> propriedades;
    const Field* sexo = d.active() ? d.findField("SEXO") : nullptr;
    const Field* fazenda = d.active() ? d.findField("RAZAO_SOCIAL") : nullptr;
    // The count follows the rows the search line leaves, so the summary narrows together with the
    // grid.
    const int n = d.active() ? d.recordCount() : 0;
    for (int r = 0; r < n; ++r) {
        // Sex is read as in the details dialog, by first letter after trimming and upper-casing; a
        // blank or other value counts toward neither total.
        const QString s = sexo ? d.valueAt(r, sexo->index()).toString().trimmed().toUpper() : QString();
        if (s.startsWith(QLatin1Char('M')))
            ++machos;
        else if (s.startsWith(QLatin1Char('F')))
            ++femeas;
        // Farms are counted by name, so two farms with the same RAZAO_SOCIAL count once and a
        // blank name counts as one farm. Example: rows M/A, f/A and X/B give "Machos: 1   Fêmeas:
        // 1   Propriedades: 2".
        if (fazenda)
            propriedades.insert(d.valueAt(r, fazenda->index()).toString());
    }
    lblResumo->setText(QStringLiteral("Machos: %1   Fêmeas: %2   Propriedades: %3")
                           .arg(machos)
                           .arg(femeas)
                           .arg(propriedades.size()));
}

void Tfrm_Coleta_ListagemEncontrados::btnSelecionarClick()
{
    if (!m_modulo->QryBuscaPorSisbov->active() || m_modulo->QryBuscaPorSisbov->isEmpty())
        return;   // the search line left no animal to choose
    m_escolhido = true;
    accept();
}

void Tfrm_Coleta_ListagemEncontrados::reject()
{
    // Esc with nothing chosen closes the lookup, which is how the caller tells a cancel from a
    // choice.
    if (!m_escolhido)
        m_modulo->QryBuscaPorSisbov->close();
    QDialog::reject();
}

void Tfrm_Coleta_ListagemEncontrados::closeEvent(QCloseEvent* e)
{
    // The window's close box keeps the row shown, as "Selecionar" does.
    m_escolhido = true;
    // QDialog::closeEvent rejects a visible dialog, so reject runs with the flag set and leaves
    // the lookup open.
    QDialog::closeEvent(e);
}

void Tfrm_Coleta_ListagemEncontrados::done(int r)
{
    // The lookup goes back whole, on the animal chosen: the search line narrowed only what this list showed.
    Dataset& d = *m_modulo->QryBuscaPorSisbov;
    // When the search line never filtered the lookup, there is nothing to undo. After reject has
    // closed the lookup, active() is false and this block is skipped.
    if (d.active() && d.filtered()) {
        // The number is read before the filter is removed, because removing it may move the
        // cursor.
        const QVariant escolhido = d.isEmpty() ? QVariant() : d.value("NRO_SISBOV");
        d.setFiltered(false);
        // When the search matched nothing, the filter is still removed, but the cursor stays
        // wherever it lands.
        if (!escolhido.isNull())
            d.locate("NRO_SISBOV", escolhido);
    }
    QDialog::done(r);
}
