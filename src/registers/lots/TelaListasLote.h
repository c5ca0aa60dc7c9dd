#pragma once
#include "Lotes.h"
#include "TelaLote.h"
#include <QDialog>
#include <functional>

class EditButton;
class PainelDivisao;
class QGroupBox;
class QPushButton;

// What the link and move screens share: the producer and farm header, the division between two lists
// of animals, the bottom buttons, and a save that runs one write routine and tells how it went.
class TelaListasLote : public QDialog {
    Q_OBJECT
public:
    explicit TelaListasLote(QWidget* parent = nullptr);

    // "Dados Principais"
    TelaLote::Cabecalho cabecalho;
    QGroupBox* grpCabecalho = nullptr;
    EditButton* edtProprietario = nullptr;
    PainelDivisao* painelDivisao = nullptr;
    // bottom buttons
    TelaLote::Botoes botoes;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnNovo = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;

    virtual void FormShow();
    void btnNovoClick();
    virtual void edtProprietarioClickBtn() = 0;
    virtual void btnSelecionarClick() = 0;
    virtual void btnVoltarClick() = 0;
    virtual void btnSalvarClick() = 0;
    virtual void btnCancelarClick() = 0;

protected:
    void showEvent(QShowEvent* e) override;
    // The header, the division panel and the bottom buttons, made under this screen; `ligar` connects them
    // once the screen has laid them out.
    void criarComuns(QWidget* paiDaDivisao);
    void ligar();
    // "Cancelar" on, "Novo!" off, then the producer x farm chooser; with a choice the header closes.
    bool escolherProdutor();
    // Runs a read with the wait cursor; a database failure is told. False then.
    bool ler(const std::function<void()>& leitura);
    // Runs the write with the screen locked behind a progress box. Success is told and the screen goes
    // back to idle; a failure, or animals that changed since they were listed (told with `motivo`), leave
    // the lists as they are for another try. True when saved.
    bool gravar(const QString& texto, const std::function<Lotes::Gravacao(const Lotes::Progresso&)>& rotina,
                const QString& motivo, QWidget* painel);

private:
    bool m_mostrado = false;
};
