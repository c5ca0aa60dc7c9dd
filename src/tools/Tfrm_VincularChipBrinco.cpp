/*
 * Reads a workbook of Sisbov numbers and chips, completes each row with the animal's data from the
 * database, lists the rows, and links the chips when "Salvar" is pressed. m_linhas holds the rows
 * across "Novo!" clicks. Each reading's rows go through VincularChips::acrescentar, and then the
 * whole list is completed again. "Cancelar", which also runs when the window is shown, empties
 * m_linhas and the grid and disables "Salvar". The save reports chips linked, links that already
 * existed, unregistered numbers and rows without a valid chip.
 */
#include "Tfrm_VincularChipBrinco.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "platform/SpecialFolders.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/ModalProgress.h"
#include "widgets/Prompt.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The first numbers of a list left out of a save, for the message.
QString listados(const QList<qint64>& numeros)
{
    // At most this many numbers are written out; for example, 13 numbers give the first ten
    // followed by "e mais 3".
    constexpr int kMostrados = 10;
    QStringList l;
    for (int i = 0; i < numeros.size() && i < kMostrados; ++i)
        l << QString::number(numeros[i]);
    if (numeros.size() > kMostrados)
        l << QStringLiteral("e mais %1").arg(numeros.size() - kMostrados);
    return l.join(QStringLiteral(", "));
}

} // namespace

Tfrm_VincularChipBrinco::Tfrm_VincularChipBrinco(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_VincularChipBrinco");
    setWindowTitle(QStringLiteral("Vincular Chip RFID ao Brinco do Sisbov"));
    auto* lay = new QVBoxLayout(this);

    lblInstrucao = new QLabel(QStringLiteral("O Arquivo em Excel deve ter os Campos \"Sisbov\" e \"Chip\""), this);
    lblInstrucao->setObjectName("lblInstrucao");
    lay->addWidget(lblInstrucao);

    mtAnimais_ = new Dataset(this);
    mtAnimais_->name = "mtAnimais_";
    mtAnimais_->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"));
    mtAnimais_->addFieldDef("MANEJO", FieldType::String, 6, QStringLiteral("Manejo"));
    mtAnimais_->addFieldDef("NASCIMENTO", FieldType::Date, 0, QStringLiteral("Nascimento"));
    mtAnimais_->addFieldDef("IDENTIFICACAO", FieldType::Date, 0, QStringLiteral("Identificação"));
    mtAnimais_->addFieldDef("RACA", FieldType::String, 2, QStringLiteral("Raça Cód"));
    mtAnimais_->addFieldDef("RACA_DESCRICAO", FieldType::String, 80, QStringLiteral("Raça"));
    mtAnimais_->addFieldDef("SEXO", FieldType::String, 1, QStringLiteral("Sexo"));
    // UTILIZADO has no label and no grid column. It is still filled from each row's utilizado.
    mtAnimais_->addFieldDef("UTILIZADO", FieldType::String, 4);
    mtAnimais_->addFieldDef("Chip", FieldType::String, 20, QStringLiteral("Chip"));
    mtAnimais_->open();
    for (const char* campo : {"NASCIMENTO", "IDENTIFICACAO"})
        mtAnimais_->fieldByName(campo).displayFormat = QStringLiteral("dd/mm/yyyy");

    GridAnimais = new DBGrid(this);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName(QStringLiteral("Animais"));
    GridAnimais->setDataset(mtAnimais_);
    // RACA_DESCRICAO and UTILIZADO are kept in the dataset but are not shown in the grid.
    GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 130},
                             {"MANEJO", QStringLiteral("Manejo"), 70},
                             {"Chip", QStringLiteral("Chip"), 130},
                             {"NASCIMENTO", QStringLiteral("Nascimento"), 90},
                             {"IDENTIFICACAO", QStringLiteral("Identificação"), 90},
                             {"RACA", QStringLiteral("Raça Cód"), 70},
                             {"SEXO", QStringLiteral("Sexo"), 50}});
    lay->addWidget(GridAnimais, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btn_Novo = Caixas::novoBotao(this, "btn_Novo", QStringLiteral("Novo!"));
    btn_Salvar = Caixas::novoBotao(this, "btn_Salvar", QStringLiteral("Salvar"));
    btn_Cancelar = Caixas::novoBotao(this, "btn_Cancelar", QStringLiteral("Cancelar"));
    btn_Fechar = Caixas::novoBotao(this, "btn_Fechar", QStringLiteral("Fechar"));
    for (QPushButton* b : {btn_Novo, btn_Salvar, btn_Cancelar, btn_Fechar})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    connect(btn_Novo, &QPushButton::clicked, this, &Tfrm_VincularChipBrinco::btn_NovoClick);
    connect(btn_Salvar, &QPushButton::clicked, this, &Tfrm_VincularChipBrinco::btn_SalvarClick);
    connect(btn_Cancelar, &QPushButton::clicked, this, &Tfrm_VincularChipBrinco::btn_CancelarClick);
    connect(btn_Fechar, &QPushButton::clicked, this, &QDialog::close);
    // Runs in the constructor so the window starts cleared, with "Salvar" disabled. showEvent
    // repeats it on each non-spontaneous show.
    FormShow();
    resize(760, 560);
}

void Tfrm_VincularChipBrinco::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())   // not when the window comes back from being minimised
        FormShow();
}

void Tfrm_VincularChipBrinco::FormShow() { btn_CancelarClick(); }

// Shared reset for "Cancelar", for every show, and for a cancelled file choice.
void Tfrm_VincularChipBrinco::btn_CancelarClick()
{
    btn_Salvar->setEnabled(false);
    btn_Novo->setEnabled(true);
    m_linhas.clear();
    mtAnimais_->emptyTable();
}

void Tfrm_VincularChipBrinco::btn_NovoClick()
{
    const QString caminho = FileDialogs::openFile(QStringLiteral("Importar Cadastro de Animais"), SpecialFolders::desktop(),
                                                  QStringLiteral("Arquivo do Excel (*.xls *.xlsx)"), this);
    // Cancelling the file dialog also discards the rows already listed.
    if (caminho.isEmpty()) {
        btn_CancelarClick();
        return;
    }
    // "Salvar" is enabled before the workbook is read, so it stays enabled after a read error or
    // missing columns. Both of those return with m_linhas unchanged.
    btn_Salvar->setEnabled(true);
    const SpreadsheetReadResult planilha = SpreadsheetReader::read(caminho);
    if (!planilha.ok) {
        Prompt::error(windowTitle(), planilha.error, this);
        return;
    }
    const VincularChips::Leitura leitura = VincularChips::lerPlanilha(planilha.table);
    if (leitura.semColunas) {
        Prompt::plain(windowTitle(), leitura.erro, this);
        return;
    }
    // Each row read goes through acrescentar into the accumulated list, so a second workbook adds
    // to the rows of the first.
    for (const VincularChips::Linha& l : leitura.linhas)
        VincularChips::acrescentar(m_linhas, l);
    try {
        // A database error is shown, but the list is still rebuilt from m_linhas as it stands.
        VincularChips::completar(*DM->Conexao, m_linhas);
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
    }
    preencherLista();
    if (!leitura.erro.isEmpty())
        Prompt::error(windowTitle(), leitura.erro, this);
    // This closing notice follows every reading that got past the column check, including one
    // where completar failed or leitura.erro was shown.
    Prompt::information(windowTitle(), QStringLiteral("Importação Finalizada."), this);
}

void Tfrm_VincularChipBrinco::preencherLista()
{
    ControlsDisabled suspensa(mtAnimais_);
    mtAnimais_->emptyTable();
    for (const VincularChips::Linha& l : m_linhas) {
        auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        // Manejo is derived from the Sisbov number by RotinasSisbov. The race description is
        // looked up only for a non-empty code. The chip cell falls back to chipLido when chip is
        // empty.
        mtAnimais_->appendRecord({qlonglong(l.nroSisbov), RotinasSisbov::ManejoDoSisbov(QString::number(l.nroSisbov)),
                                  data(l.nascimento), data(l.identificacao), l.raca,
                                  l.raca.isEmpty() ? QString() : DM->RetornaRacaDescricao(l.raca), l.sexo, l.utilizado,
                                  l.chip.isEmpty() ? l.chipLido : l.chip});
    }
    mtAnimais_->first();
}

void Tfrm_VincularChipBrinco::btn_SalvarClick()
{
    const QString titulo = windowTitle();
    // Checks that rows exist, not that any of them has a chip. The per-row outcome comes back from
    // gravar.
    if (m_linhas.isEmpty()) {
        Prompt::plain(titulo, QStringLiteral("Sem Animais para Salvar!"), this);
        return;
    }
    VincularChips::Gravacao g;
    try {
        // The progress dialog exists only inside the try block. Its cancel flag lets gravar stop,
        // and gravar then reports cancelada.
        ModalProgress progresso(this, titulo, QStringLiteral("Vinculando os chips..."));
        g = VincularChips::gravar(
            *DM->Conexao, m_linhas, [&](int maximo, int posicao) { progresso.step(maximo, posicao); },
            [&] { return progresso.canceled(); });
    } catch (const DbError& e) {
        Prompt::error(titulo, e, this);
        return;
    }
    if (g.cancelada) {
        Prompt::information(titulo, QStringLiteral("Gravação cancelada: nenhum chip foi vinculado."), this);
        return;
    }
    // The headline says what happened: a save that linked nothing says so, and the lines below say why.
    QString texto = g.vinculados > 0
                        ? QStringLiteral("Importação Finalizada. Chips foram vinculados com sucesso!\r\n\r\nChips "
                                         "vinculados: %1")
                              .arg(g.vinculados)
                        : QStringLiteral("Nenhum chip foi vinculado.\r\n");
    // Counts rows whose chip was already the active link for their number.
    if (g.mantidos > 0)
        texto += QStringLiteral("\r\nJá eram o vínculo ativo do seu número antes: %1").arg(g.mantidos);
    // Each skip reason gives a count and up to ten of its numbers through listados.
    if (!g.naoCadastrados.isEmpty())
        texto += QStringLiteral("\r\nNão vinculados, Nº Sisbov não cadastrado (%1): %2")
                     .arg(g.naoCadastrados.size())
                     .arg(listados(g.naoCadastrados));
    if (!g.semChip.isEmpty())
        texto += QStringLiteral("\r\nNão vinculados, sem número de chip válido (%1): %2")
                     .arg(g.semChip.size())
                     .arg(listados(g.semChip));
    // Any row left out for lack of registration or of a valid chip turns the report into a
    // warning.
    if (g.naoCadastrados.isEmpty() && g.semChip.isEmpty())
        Prompt::information(titulo, texto, this);
    else
        Prompt::warning(titulo, texto, this);
}
