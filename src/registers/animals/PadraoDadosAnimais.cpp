#include "PadraoDadosAnimais.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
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

using namespace TelasAnimais;

PadraoDadosAnimais::PadraoDadosAnimais(QWidget* parent) : PadraoAnimais(parent)
{
    MemTableAnimais->beforeInsert = [this](Dataset&) {
        if (!Adicionando)
            throw AbortAction{};
    };
    MemTableRacas = new Dataset(this);
    MemTableRacas->name = "MemTableRacas";
    MemTableRacas->addFieldDef("Codigo", FieldType::String, 2);
    MemTableRacas->addFieldDef("Descricao", FieldType::String, 80);
    MemTableRacas->open();
}

QWidget* PadraoDadosAnimais::criarValores(QWidget* pai, QWidget* nota, const QString& meses,
                                          std::initializer_list<Marca> marcas, QWidget* aoLadoDoExcel,
                                          std::initializer_list<Rotulada> abaixo)
{
    auto* lado = new QWidget(pai);
    lado->setMaximumWidth(330);
    auto* l = new QGridLayout(lado);
    l->setContentsMargins(0, 0, 0, 0);
    l->setVerticalSpacing(2);
    edtNNascimento = Caixas::novaData(lado, "edtNNascimento");
    edtNIdentificacao = Caixas::novaData(lado, "edtNIdentificacao");
    BoxNSexo = Caixas::novaLista(lado, "BoxNSexo", {"Macho", "Fêmea"});
    BoxNRaca = new TwoColumnComboBox(lado);
    BoxNRaca->setObjectName("BoxNRaca");
    chkNascimento = novaMarca(lado, "chkNascimento", "DT Nascimento", edtNNascimento);
    chkIdentificacao = novaMarca(lado, "chkIdentificacao", "DT Identificação", edtNIdentificacao);
    chkSexo = novaMarca(lado, "chkSexo", "Sexo", BoxNSexo);
    chkRaca = novaMarca(lado, "chkRaca", "Raça", BoxNRaca);
    edtNMesesNascimento = Caixas::novaCaixa(lado, "edtNMesesNascimento");
    edtNMesesNascimento->setText(meses);
    Caixas::digitos(edtNMesesNascimento, 3);
    edtNMesesNascimento->setFocusPolicy(Qt::ClickFocus);
    edtNMesesNascimento->setMaximumWidth(50);
    criarManejos(lado, "Aplicar os valores marcados à faixa de manejos");

    QList<QWidget*> ordem;
    int r = 0;
    l->addWidget(nota, r++, 0, 1, 2);
    auto marca = [&](const Marca& m) {
        l->addWidget(m.first, r, 0);
        l->addWidget(m.second, r++, 1);
        ordem << m.first << m.second;
    };
    marca({chkNascimento, edtNNascimento});
    marca({chkIdentificacao, edtNIdentificacao});
    auto* linhaMeses = new QHBoxLayout;
    linhaMeses->addWidget(Caixas::novoRotulo("Meses", edtNMesesNascimento, lado));
    linhaMeses->addWidget(edtNMesesNascimento);
    linhaMeses->addStretch(1);
    l->addLayout(linhaMeses, r++, 1);
    marca({chkSexo, BoxNSexo});
    marca({chkRaca, BoxNRaca});
    for (const Marca& m : marcas)
        marca(m);
    l->addWidget(Caixas::novoRotulo("Manejo Inicial", edtManejoInicial, lado), r, 0);
    l->addWidget(Caixas::novoRotulo("Manejo Final", edtManejoFinal, lado), r++, 1);
    l->addWidget(edtManejoInicial, r, 0);
    l->addWidget(edtManejoFinal, r++, 1);
    l->addWidget(btnAplicar, r++, 0, 1, 2);
    l->addWidget(btnExcel, r, 0);
    l->addWidget(aoLadoDoExcel, r++, 1);
    ordem << edtManejoInicial << edtManejoFinal << btnAplicar << btnExcel << aoLadoDoExcel;
    for (const auto& [rotulo, caixa] : abaixo) {
        l->addWidget(Caixas::novoRotulo(rotulo, caixa, lado), r++, 0, 1, 2);
        l->addWidget(caixa, r++, 0, 1, 2);
        ordem << caixa;
    }
    l->setRowStretch(r, 1);
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);
    return lado;
}

void PadraoDadosAnimais::ligarComuns()
{
    PadraoAnimais::ligarComuns();
    // The month box follows what the user types; values the screen sets itself do not start a new round.
    connect(edtNNascimento, &QDateEdit::dateChanged, this, &PadraoDadosAnimais::edtNNascimentoChange);
    connect(edtNIdentificacao, &QDateEdit::dateChanged, this, &PadraoDadosAnimais::edtNIdentificacaoChange);
    connect(edtNMesesNascimento, &QLineEdit::textEdited, this, &PadraoDadosAnimais::edtNMesesNascimentoChange);
}

void PadraoDadosAnimais::LimpaCampos()
{
    PadraoAnimais::LimpaCampos();
    for (QCheckBox* c : {chkNascimento, chkIdentificacao, chkSexo, chkRaca})
        c->setChecked(false);
    BoxNSexo->setCurrentIndex(-1);
    BoxNRaca->setCurrentIndex(-1);
}

void PadraoDadosAnimais::edtNMesesNascimentoChange()
{
    mesesDigitados(edtNNascimento, edtNIdentificacao, edtNMesesNascimento, m_ajustandoDatas);
}

void PadraoDadosAnimais::edtNNascimentoChange()
{
    datasMudaram(edtNNascimento, edtNIdentificacao, edtNMesesNascimento, m_ajustandoDatas);
}

void PadraoDadosAnimais::edtNIdentificacaoChange() { edtNNascimentoChange(); }

bool PadraoDadosAnimais::algumValorMarcado() const
{
    return chkSexo->isChecked() || chkNascimento->isChecked() || chkIdentificacao->isChecked() || chkRaca->isChecked();
}

void PadraoDadosAnimais::btnAplicarClick()
{
    if (!algumValorMarcado())
        return;
    MemTableAnimais->post();
    const auto [inicial, final_] = faixaDeManejos(edtManejoInicial, edtManejoFinal);
    {
        Ocupado ocupado({grpCabecalho, grpFaixaDadosPrincipais, grpAnimaisEdicao, grpDB});
        TodasAsLinhas todas(MemTableAnimais);
        const QMap<int, int> primeiro = primeiraLinhaPorManejo(MemTableAnimais, inicial, final_, "NRO_SISBOV", "MANEJO");
        progressoInicio(int(primeiro.size()));
        int i = 0;
        for (const int linha : primeiro) {
            MemTableAnimais->setRow(linha);
            aplicarValores();
            progressoPasso(++i);
        }
        progressoFim();
    }
    MemTableAnimais->first();
}

void PadraoDadosAnimais::progressoInicio(int maximo)
{
    Progresso->setRange(0, std::max(1, maximo));
    Progresso->setValue(0);
    if (m_progressoSoNoTrabalho)
        Progresso->setVisible(true);
}

void PadraoDadosAnimais::progressoPasso(int i)
{
    Progresso->setValue(i);
    deixarPassarEventos(i);
}

void PadraoDadosAnimais::progressoFim()
{
    Progresso->setValue(0);
    if (m_progressoSoNoTrabalho)
        Progresso->setVisible(false);
}
