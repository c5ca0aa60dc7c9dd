/*
 * Creates the shared animal boxes on the parent dialog and wires their editingFinished signals.
 * Leaving the birth date or the age keeps the two in step against the collection's date, and
 * leaving the identification date checks it. Each failed check goes through refusar, which shows
 * the message and returns the focus. validar repeats the checks in a fixed order before saving,
 * and dates pass between boxes and QDate as dd/MM/yyyy text.
 */
#include "CamposAnimalColeta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <cmath>

namespace {

const QString kTituloDatas = QStringLiteral("Telva. Informa!!!");
const QString kDataInvalida = QStringLiteral("Data Inválida. Por favor tente novamente.");

QDate data(const MaskEdit* e)
{
    // A blank box gives an invalid QDate, as does text that is no real day, such as 31/02/2024.
    return e->isBlank() ? QDate() : QDate::fromString(e->maskedText(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

CamposAnimalColeta::CamposAnimalColeta(QWidget* pai, const QDate& dataColeta, const QStringList& racas,
                                       const QString& titulo, const QString& sufixo)
    : QObject(pai), m_dataColeta(dataColeta), m_titulo(titulo)
{
    // The suffix gives each set of these boxes its own object names.
    edtNascimento = Caixas::novaMascara(pai, "edtNascimento" + sufixo, Mascaras::Data);
    edtIdade = Caixas::novaCaixa(pai, "edtIdade" + sufixo);
    Caixas::digitos(edtIdade, 4);
    edtIdentificacao = Caixas::novaMascara(pai, "edtIdentificacao" + sufixo, Mascaras::Data);
    cbSexo = Caixas::novaLista(pai, "cbSexo" + sufixo, {QStringLiteral("Macho"), QStringLiteral("Fêmea")});
    // Starts with no sex chosen, so validar catches a box that was never touched.
    cbSexo->setCurrentIndex(-1);
    cbRaca = Caixas::novaLista(pai, "cbRaca" + sufixo, racas);
    connect(edtNascimento, &QLineEdit::editingFinished, this, [this] {
        // The age is only recomputed from a birth date that passed the check.
        if (nascimentoDeixado())
            SincronizarIdade(QStringLiteral("Data"));
    });
    connect(edtIdade, &QLineEdit::editingFinished, this, [this] { SincronizarIdade(QStringLiteral("Idade")); });
    connect(edtIdentificacao, &QLineEdit::editingFinished, this, &CamposAnimalColeta::identificacaoDeixada);
}

int CamposAnimalColeta::meses(const QDate& nascimento, const QDate& dataColeta)
{
    // Truncates toward zero: 365 days give 11.99, so 11, and 366 days give 12.02, so 12. A birth
    // after the collection gives a negative count: -40 days give -1.
    return int(std::trunc(double(nascimento.daysTo(dataColeta)) / 30.4375));
}

QDate CamposAnimalColeta::nascimento() const { return data(edtNascimento); }
QDate CamposAnimalColeta::identificacao() const { return data(edtIdentificacao); }
bool CamposAnimalColeta::temIdade() const { return !edtIdade->text().trimmed().isEmpty(); }
int CamposAnimalColeta::idade() const { return edtIdade->text().trimmed().toInt(); }

void CamposAnimalColeta::definirNascimento(const QDate& d)
{
    edtNascimento->setMaskedText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void CamposAnimalColeta::definirIdentificacao(const QDate& d)
{
    edtIdentificacao->setMaskedText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void CamposAnimalColeta::SincronizarIdade(const QString& origem)
{
    const QDate nasc = nascimento();
    // When both are filled and disagree, the box just left overwrites the other. For "Idade", the
    // birth date becomes the collection date less that many months, so age 12 on 15/06/2024 gives
    // 15/06/2023.
    if (nasc.isValid() && temIdade()) {
        const int calculada = meses(nasc, m_dataColeta);
        if (calculada == idade())
            return;
        if (origem == QLatin1String("Data"))
            edtIdade->setText(QString::number(calculada));
        else
            definirNascimento(m_dataColeta.addMonths(-idade()));
    } else if (nasc.isValid()) {
        edtIdade->setText(QString::number(meses(nasc, m_dataColeta)));
    } else if (temIdade() && edtNascimento->isBlank()) {
        definirNascimento(m_dataColeta.addMonths(-idade()));
    }
}

bool CamposAnimalColeta::refusar(QWidget* caixa, const QString& texto, const QString& titulo)
{
    // The message takes the focus, which would leave the box again and tell the same thing twice.
    if (m_avisando)
        return false;
    m_avisando = true;
    Prompt::error(titulo, texto, caixa->window());
    caixa->setFocus();
    m_avisando = false;
    // Always false, so callers can return its result as their refusal.
    return false;
}

bool CamposAnimalColeta::nascimentoDeixado()
{
    // A blank box is accepted here; validar refuses it at save time.
    if (!edtNascimento->isBlank() && !nascimento().isValid())
        return refusar(edtNascimento, kDataInvalida, kTituloDatas);
    return true;
}

bool CamposAnimalColeta::identificacaoDeixada()
{
    if (edtIdentificacao->isBlank())
        return true;
    const QDate d = identificacao();
    if (!d.isValid())
        return refusar(edtIdentificacao, kDataInvalida, kTituloDatas);
    // The collection's own day is allowed; only a later date is refused.
    if (d > m_dataColeta)
        return refusar(edtIdentificacao,
                       QStringLiteral("Data de Identificação maior que a data da Coleta. Por favor tente novamente."),
                       kTituloDatas);
    return true;
}

bool CamposAnimalColeta::validar()
{
    // The checks run in this order and stop at the first gap, so each save shows at most one
    // message.
    if (!nascimento().isValid())
        return refusar(edtNascimento, QStringLiteral("Data de Nascimento Inválida!"), m_titulo);
    if (!temIdade())
        return refusar(edtIdade, QStringLiteral("Informe a Idade em Meses!"), m_titulo);
    if (!identificacao().isValid())
        return refusar(edtIdentificacao, QStringLiteral("Data de Identificação Inválida!"), m_titulo);
    if (identificacao() > m_dataColeta)
        return refusar(edtIdentificacao,
                       QStringLiteral("Data de Identificação maior que a data da Coleta. Por favor tente novamente."),
                       m_titulo);
    // currentIndex -1 means nothing is chosen, which is the state cbSexo starts in.
    if (cbSexo->currentIndex() < 0)
        return refusar(cbSexo, QStringLiteral("Informe o Sexo!"), m_titulo);
    if (cbRaca->currentIndex() < 0)
        return refusar(cbRaca, QStringLiteral("Informe a Raça!"), m_titulo);
    return true;
}

void CamposAnimalColeta::mostrarFotoRaca(QLabel* destino, const Dataset& racas, int indice)
{
    // Cleared first, so the previous breed's picture or text never stays behind.
    destino->clear();
    QPixmap p;
    // The picture is only tried with an active dataset that has a FOTO column, a row in range and
    // bytes that QPixmap can decode; any other case falls through to the text.
    const Field* foto = racas.active() ? racas.findField("FOTO") : nullptr;
    if (foto && indice >= 0 && indice < racas.recordCount() &&
        p.loadFromData(racas.valueAt(indice, foto->index()).toByteArray())) {
        destino->setPixmap(p.scaled(destino->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    // A row out of range, or one whose picture fails, still says the breed has no picture; only a
    // negative index says that no breed is chosen.
    destino->setText(indice >= 0 ? QStringLiteral("Raça sem foto") : QStringLiteral("Sem raça"));
}
