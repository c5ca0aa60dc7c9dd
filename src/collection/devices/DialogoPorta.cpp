#include "DialogoPorta.h"
#include "widgets/Caixas.h"
#include "widgets/ModalForms.h"
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

namespace {

// Room the title bar takes besides the title: the window's icon and its buttons, at the largest sizes common
// window managers draw them.
constexpr int kMargemTitulo = 220;

template <typename T>
struct Opcao {
    const char* texto;
    T valor;
};

const Opcao<QSerialPort::Parity> kParidades[] = {{"Nenhuma", QSerialPort::NoParity},
                                                 {"Par", QSerialPort::EvenParity},
                                                 {"Ímpar", QSerialPort::OddParity},
                                                 {"Marca", QSerialPort::MarkParity},
                                                 {"Espaço", QSerialPort::SpaceParity}};
const Opcao<QSerialPort::StopBits> kParadas[] = {
    {"1", QSerialPort::OneStop}, {"1,5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop}};

template <typename T, std::size_t N>
void preencher(QComboBox* b, const Opcao<T> (&opcoes)[N], T atual)
{
    for (const auto& o : opcoes) {
        b->addItem(QString::fromUtf8(o.texto), int(o.valor));
        if (o.valor == atual)
            b->setCurrentIndex(b->count() - 1);
    }
}

} // namespace

DialogoPorta::DialogoPorta(const QString& titulo, const ConfiguracaoPorta& atual, QWidget* pai)
    : QDialog(pai), m_base(atual)
{
    setObjectName("DialogoPorta");
    setWindowTitle(titulo);
    auto* grade = new QGridLayout;
    cmbPorta = Caixas::novaLista(this, "cmbPorta");
    cmbPorta->setEditable(true);
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        cmbPorta->addItem(p.systemLocation());
    cmbPorta->setCurrentText(atual.porta);
    cmbVelocidade = Caixas::novaLista(this, "cmbVelocidade");
    for (int v : {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        cmbVelocidade->addItem(QString::number(v), v);
        if (v == atual.velocidade)
            cmbVelocidade->setCurrentIndex(cmbVelocidade->count() - 1);
    }
    cmbBitsDados = Caixas::novaLista(this, "cmbBitsDados");
    for (int v = 5; v <= 8; ++v) {
        cmbBitsDados->addItem(QString::number(v), v);
        if (v == atual.dados)
            cmbBitsDados->setCurrentIndex(cmbBitsDados->count() - 1);
    }
    cmbParidade = Caixas::novaLista(this, "cmbParidade");
    preencher(cmbParidade, kParidades, atual.paridade);
    cmbBitsParada = Caixas::novaLista(this, "cmbBitsParada");
    preencher(cmbBitsParada, kParadas, atual.parada);
    Caixas::rotular(grade, "Porta:", cmbPorta, 0, 0, 2);
    Caixas::rotular(grade, "Velocidade:", cmbVelocidade, 1, 0);
    Caixas::rotular(grade, "Bits de Dados:", cmbBitsDados, 1, 1);
    Caixas::rotular(grade, "Paridade:", cmbParidade, 2, 0);
    Caixas::rotular(grade, "Bits de Parada:", cmbBitsParada, 2, 1);

    btnOK = Caixas::novoBotao(this, "btnOK", "OK");
    btnCancelar = Caixas::novoBotao(this, "btnCancelar", "Cancelar");
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(botoes);
    // Wide enough for the whole title beside the title bar's icon and buttons: a window manager elides a title
    // that does not fit ("Porta d…alança"), and the two ports' dialogs differ only in its last word.
    const QFont fonteTitulo = QApplication::font("QMdiSubWindowTitleBar");
    setMinimumWidth(std::max(minimumSizeHint().width(),
                             QFontMetrics(fonteTitulo).horizontalAdvance(titulo) + kMargemTitulo));
}

ConfiguracaoPorta DialogoPorta::configuracao() const
{
    ConfiguracaoPorta c = m_base;
    c.porta = cmbPorta->currentText().trimmed();
    c.velocidade = cmbVelocidade->currentData().toInt();
    c.dados = QSerialPort::DataBits(cmbBitsDados->currentData().toInt());
    c.paridade = QSerialPort::Parity(cmbParidade->currentData().toInt());
    c.parada = QSerialPort::StopBits(cmbBitsParada->currentData().toInt());
    return c;
}

bool DialogoPorta::escolher(QWidget* pai, const QString& titulo, ConfiguracaoPorta& cfg)
{
    DialogoPorta d(titulo, cfg, pai);
    if (ModalForms::exec(&d) != QDialog::Accepted || d.configuracao().porta.isEmpty())
        return false;
    cfg = d.configuracao();
    return true;
}
