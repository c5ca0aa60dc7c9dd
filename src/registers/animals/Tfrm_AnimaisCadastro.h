#pragma once
#include "CadastroAnimais.h"
#include "PadraoDadosAnimais.h"
#include <QMap>

class QLabel;

// "Cadastrar Animais": registers animals on tag numbers from the stock of one producer on one farm.
// The user picks the producer x farm, loads a range of SISBOV numbers into the grid with default dates,
// breed and sex, adjusts rows (one by one, by a range of management numbers or through a spreadsheet),
// chooses the entry type and optionally a lot, and saves: every loaded number still in stock becomes a
// living animal, recorded under one registration header and one new collection.
class Tfrm_AnimaisCadastro : public PadraoDadosAnimais {
    Q_OBJECT
public:
    explicit Tfrm_AnimaisCadastro(QWidget* parent = nullptr);

    // "Lançar": the range, the default values of its animals, the lot and the entry type
    QLineEdit* edtQTD;
    QComboBox* BoxSexo;
    TwoColumnComboBox* BoxRaca;
    QLineEdit* edtIdadeMeses;
    QDateEdit* edtNascimento;
    QDateEdit* edtIdentificacao;
    QLineEdit* edtNLote;
    EditButton* edtLote;
    QComboBox* BoxTipoEntrada;
    // "Cadastro de Animais"
    QLabel* lblExplicacao;
    QPushButton* btnExcluir;   // takes out the numbers no longer in stock

    void FormShow() override;
    void btnSalvarClick() override;
    void edtIdadeMesesChange();
    void edtNascimentoExit();
    void edtLoteClickBtn();
    void btnAdicionarClick() override;
    void btnExcluirClick();
    void ImportarPlanilha() override;

    // Whole months between two dates: their distance in days over 30.4375, the remainder dropped.
    static int mesesEntre(const QDate& a, const QDate& b);
    // A row that a save registers: still in stock when loaded, with dates, breed and sex.
    bool apto(int row) const;
    // The rows fit for registration among every listed number, whatever the grid shows.
    int contarAptos();

protected:
    void LimpaCampos() override;
    void aplicarValores() override;

private:
    // "Adicionar!" as the screen set it (the button also looks disabled while its panel is).
    bool m_adicionarHabilitado = true;
    bool ValidaCampos();
    bool conferirFaixa();
    bool SalvarCadastro();
    void MemTableAnimaisBeforePost(Dataset& d);
    void MemTableAnimaisRACAChange();
    QString descricaoRaca(const QString& codigo) const;
    void definirAdicionarHabilitado(bool on);
    // Numbers that left the stock are listed in red with the state they have now.
    void marcarForaDeEstoque(const QMap<qint64, QString>& estados);
    void avisarNaoGravado(const CadastroAnimais::Resultado& r);
    // The constructor's panels.
    QGroupBox* criarFaixaDados();
    QGroupBox* criarGrade();
    void criarTabelas();
};
