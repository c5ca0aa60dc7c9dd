#pragma once
#include <QDialog>
#include <QList>
#include <QVariantMap>

class CaixasUFMunicipio;
class Dataset;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The edit form of a register: new records and edits in one form. With a current row in the search
// result it edits that record (and closes after saving); otherwise it waits for "Novo!". Each screen
// says which table, key, boxes and messages it has.
class PadraoCadastro : public QDialog {
    Q_OBJECT
public:
    explicit PadraoCadastro(QWidget* parent = nullptr);

    QGroupBox* grpDados;
    QWidget* grpDB;
    QPushButton* btnNovo;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QPushButton* btnFechar;

    void FormShow();
    void btnNovoClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnFecharClick();
    virtual void LimpaCampos();
    virtual bool ValidaCampos();

    // An edit form opened with a current row in the search result edits that row.
    static bool haLinhaDaPesquisa();
    bool modoEdicao() const { return m_modoEdicao; }
    static QString tituloMensagens() { return QStringLiteral("Telva Tagmora Informa:"); }
    // What a save says when the record being edited was deleted by another user meanwhile.
    static const QString& textoRegistroExcluido();
    // The bottom panel of an edit form: "Novo!", "Salvar", "Cancelar", "Fechar" on the right.
    static QWidget* criarPainelBotoes(QWidget* pai, QPushButton*& novo, QPushButton*& salvar, QPushButton*& cancelar,
                                      QPushButton*& fechar);

protected:
    struct Campo {
        QString coluna;
        QWidget* caixa;
    };
    // What each screen sets in its constructor.
    QString m_tabela;                 // "PROPRIETARIOS"
    QString m_alias;                  // "pt"
    QString m_colunaCodigo;           // "COD_PROPRIETARIO"
    QString m_ordem;                  // "pt.NOME_PRO asc"
    QList<Campo> m_campos;            // columns in the order they are selected and written
    QList<QWidget*> m_obrigatorios;   // required boxes, in the order they are tested
    QWidget* m_caixaCodigo = nullptr;
    QWidget* m_primeiraCaixa = nullptr;
    QString m_colunaChave;            // natural key column ("" = none)
    QWidget* m_caixaChave = nullptr;
    QStringList m_condicoesFixas;     // further conditions of the table's rows (e.g. its TIPO)
    QVariantMap m_valoresFixos;       // columns every save writes (e.g. TIPO)
    QString m_textoDuplicado;         // the overwrite question
    QString m_textoSucesso;           // the success message, followed by the code
    CaixasUFMunicipio* m_ufMunicipio = nullptr;
    QString m_colunaUF, m_colunaCidade;
    bool m_fecharAposSalvar = false;  // the form closes after a successful save, new records too

    QGridLayout* m_layoutDados;
    QLabel* m_cabecalho;
    // Caption (used as the title of the screen's messages) and the text of the title bar.
    void definirTitulo(const QString& caption, const QString& tituloBarra);
    // Puts a labelled box on the data panel.
    void adicionar(const QString& rotulo, QWidget* caixa, int linha, int coluna, int colunas = 1);

    // Steps a screen may change.
    virtual void carregar(Dataset& q);             // row -> boxes
    virtual void gravar(Dataset& q);               // boxes -> row
    virtual bool validarDocumentos() { return true; }   // number checks repeated on save
    // The record the natural key typed names: a condition on the table's alias, with its value bound as :CHAVE.
    virtual QString condicaoChave() const;
    virtual QVariant valorChave() const;
    virtual void depoisDeSalvar(Dataset&) {}
    void montarSelect(Dataset& q) const;
    QString codigoDaPesquisa() const;
    void mostrarErro(const QString& texto);
    // The record being edited is gone: says so and reads the search again.
    void registroExcluido(const QString& texto);

    void showEvent(QShowEvent* e) override;

private:
    bool m_mostrado = false;
    bool m_modoEdicao = false;
    void montarCabecalho(QVBoxLayout* lay);
    void ligarBotoes();
};
