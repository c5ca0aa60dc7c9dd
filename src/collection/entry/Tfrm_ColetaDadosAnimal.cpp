/*
 * Builds a read-only dialog with one box for each lookup column, four boxes to a row, and colours
 * the sex, 90-day and Hilton boxes by their text. The constructor fills the boxes from the
 * lookup's current row when the lookup is open and has rows; otherwise it leaves them blank.
 * `caixas` maps each column name to its box, and both colorir and showEvent read boxes through it.
 * showEvent uses the collection's P_ANTES_INSERIR setting to decide whether Enter confirms or the
 * operator must click. Cancelling closes the lookup before the dialog is rejected, while
 * Selecionar accepts and leaves the lookup open.
 */
#include "Tfrm_ColetaDadosAnimal.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A caption and the lookup column its box shows; the column also names the box ("edt_" plus the
// column) and is its key in `caixas`.
struct Campo {
    const char* rotulo;
    const char* coluna;
};
// In the order they are read: four per line, so that the whole dialog fits a laptop's screen.
const Campo kCampos[] = {
    {"Nº Sisbov", "NRO_SISBOV"},
    {"Solicitação", "SOLICITACAO"},
    {"Usado", "UTILIZADO"},
    {"Vendedor", "ORIGEM_PRODUTOR"},
    {"Origem", "ORIGEM_PROPRIEDADE"},
    {"Chegada", "ORIGEM_CHEGADA"},
    {"Data Comunicado", "DATA_COMUNICADO_ORIGEM"},
    {"Manejo", "MANEJO"},
    {"Nº Registro", "REGISTRO"},
    {"#", "COD_PROPRIETARIO"},
    {"Proprietário", "NOME_PRO"},
    {"CPF/CNPJ", "CPF_CGC"},
    {"Inscrição Estadual", "INSCR_ESTADUAL"},
    {"Raça", "RACA"},
    {"Sexo", "SEXO"},
    {"Nascimento", "DATA_NASC"},
    {"#", "ID_LOTE"},
    {"Lote", "LOTE"},
    {"Última Coleta", "ULTIMA_COLETA"},
    {"Última Pesagem", "ULTIMA_PESAGEM"},
    {"Último Peso KG", "ULTIMO_PESO"},
    {"Último Peso @30", "ULTIMO_PESO_ARROBABRUTA"},
    {"Limite da Hilton", "LimiteHilton"},
    {"Idade", "Idade"},
    {"Identificado", "Idade_Identificado"},
    {"Inclusão", "DATA_INCLUSAO"},
    {"Liberação", "DATA_LIBERACAO"},
    {"Identificação", "DATA_IDENTIFICACAO"},
    {"Status do Animal", "DESCRICAO"},
    {"#", "COD_PROPRIEDADE"},
    {"Propriedade Rural", "RAZAO_SOCIAL"},
    {"ID Sisbov", "ID_SISBOV"},
    {"NIRF/INCRA", "NIRF"},
    {"Noventena", "NOVENTENA"},
    {"Hilton", "Hilton"},
    {"Agora", "Idade_Agora"},
    {"ERA Animal", "Eras"},
};

// The 37 entries at four per line make ten grid rows, and the last row holds one box: index 36
// goes to row 36 / 4 = 9, column 36 % 4 = 0.
constexpr int kPorLinha = 4;

// A style sheet set this way replaces any earlier one on the box, so the last call wins.
void cores(QLineEdit* e, const char* fundo, const char* texto)
{
    e->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; }").arg(fundo, texto));
}

} // namespace

Tfrm_ColetaDadosAnimal::Tfrm_ColetaDadosAnimal(TDM_Coleta* modulo, QWidget* parent) : QDialog(parent), m_modulo(modulo)
{
    setObjectName("frm_ColetaDadosAnimal");
    setWindowTitle("Dados do Animal");
    // With no close box, the dialog can only be left through its two buttons or Esc, which end in
    // accept or reject.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    const Dataset& b = *modulo->QryBuscaPorSisbov;
    // When the lookup is closed or empty, every box stays blank, and colorir then paints NOVENTENA
    // and Hilton red because their blank text matches neither test.
    const bool temAnimal = b.active() && !b.isEmpty();
    // Wide enough for a whole SISBOV number as the boxes show it.
    const int largura = fontMetrics().horizontalAdvance(QStringLiteral("00  00  0000  000000 - 0")) + 16;
    int i = 0;
    for (const Campo& c : kCampos) {
        QLineEdit* e = Caixas::novaCaixa(this, QStringLiteral("edt_") + QString::fromLatin1(c.coluna));
        e->setReadOnly(true);
        e->setMinimumWidth(largura);
        // A column the lookup does not have gives no field, so its box is left empty instead of
        // failing.
        const Field* f = temAnimal ? b.findField(QString::fromLatin1(c.coluna)) : nullptr;
        e->setText(f ? f->displayText() : QString());
        e->setCursorPosition(0);   // a text longer than its box shows its beginning
        // Several boxes are captioned "#": the column tells a screen reader which one this is.
        Caixas::rotular(grade, QString::fromUtf8(c.rotulo), e, i / kPorLinha, i % kPorLinha);
        if (QString::fromUtf8(c.rotulo) == QLatin1String("#"))
            Caixas::nomear(e, QStringLiteral("# ") + QString::fromLatin1(c.coluna));
        // colorir and showEvent fetch SEXO, NOVENTENA, Hilton and NRO_SISBOV from this map, so
        // those columns must stay in kCampos.
        caixas.insert(QString::fromLatin1(c.coluna), e);
        ++i;
    }
    // The number whole, with its mask.
    QLineEdit* numero = caixas.value("NRO_SISBOV");
    // Runs after the text is set: the number box gets its own text's width plus 16 pixels as its
    // minimum, so the whole masked number shows.
    numero->setMinimumWidth(numero->fontMetrics().horizontalAdvance(numero->text()) + 16);
    lay->addLayout(grade);
    const ComponentesColeta::Botoes botoes = ComponentesColeta::botoesDialogo(this, lay, "btnSelecionar", "Selecionar");
    btnSelecionar = botoes.confirmar;
    btnCancelar = botoes.cancelar;
    // Accepting does not touch the lookup, which stays open on the animal for the caller.
    connect(btnSelecionar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ColetaDadosAnimal::reject);
    colorir();
}

void Tfrm_ColetaDadosAnimal::colorir()
{
    // Only the first letter counts, after trimming and upper-casing: "m", " Macho" and "M" all
    // give light blue, and any other text keeps the default colours.
    const QString sexo = caixas.value("SEXO")->text().trimmed().toUpper();
    if (sexo.startsWith(QLatin1Char('M')))
        cores(caixas.value("SEXO"), "#87CEEB", "black");
    else if (sexo.startsWith(QLatin1Char('F')))
        cores(caixas.value("SEXO"), "fuchsia", "white");
    // Only the exact text "LIBERADA" is green; "BLOQUEADA", "IMPOSSÍVEL" and a blank box all turn
    // red.
    if (caixas.value("NOVENTENA")->text() == QLatin1String("LIBERADA"))
        cores(caixas.value("NOVENTENA"), "green", "yellow");
    else
        cores(caixas.value("NOVENTENA"), "red", "white");
    const QString hilton = caixas.value("Hilton")->text().toUpper();
    // The text is upper-cased but not trimmed, so "sim" counts and " SIM" does not.
    if (hilton == QLatin1String("HILTON") || hilton == QLatin1String("SIM"))
        cores(caixas.value("Hilton"), "#87CEEB", "yellow");
    else
        cores(caixas.value("Hilton"), "red", "white");
}

void Tfrm_ColetaDadosAnimal::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // "Marca Inserir": Enter confirms at once; otherwise the operator must click, so a reading in progress
    // cannot confirm the animal by accident.
    const bool marca = m_modulo->QryColeta->value("P_ANTES_INSERIR").toString() ==
                       QLatin1String("Mostra Dados na Tela: Marca Inserir");
    // With ClickFocus the button cannot be reached with Tab, and without default or auto-default,
    // Enter does not press it.
    btnSelecionar->setFocusPolicy(marca ? Qt::StrongFocus : Qt::ClickFocus);
    btnSelecionar->setDefault(marca);
    btnSelecionar->setAutoDefault(marca);
    // Cancelar never becomes the default either, so Enter cannot cancel by accident.
    btnCancelar->setAutoDefault(false);
    if (marca)
        btnSelecionar->setFocus();
    else
        caixas.value("NRO_SISBOV")->setFocus();
}

void Tfrm_ColetaDadosAnimal::reject()
{
    // Closing the lookup is how the caller learns that the operator stopped. It happens before
    // QDialog::reject, so the lookup is already closed when exec returns.
    m_modulo->QryBuscaPorSisbov->close();
    QDialog::reject();
}
