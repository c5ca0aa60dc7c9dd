#pragma once
#include "data/DatasetModel.h"
#include "reports/CaixasProdutor.h"
#include "registers/protocol/ProtocoloDigital.h"
#include <QDialog>
#include <QStringList>
#include <functional>

class DBGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The searches of operations on animals that go to a certifier's digital protocol (data changes,
// re-identifications): filters by producer, farm and a range of numbers; the operations found, with the
// animals of the current one below them; print, the two exports, the send to the protocol and the
// removal of its link. The screens of each kind say what differs.
class PesquisaOperacoes : public QDialog, public CaixasProdutor {
    Q_OBJECT
public:
    // What one kind of operation searches and shows.
    struct Definicao {
        QString titulo;
        QString objeto;                       // object name of the screen
        ProtocoloDigital::TipoOperacao tipo;
        QString chave;                        // key column of the operation ("ID_ALTERACAO")
        QStringList selecao;                  // select, from and the base condition; filters on pt. and pr.
        QString ordem;
        // The operation must have an animal row matching the range: an "exists" over its animals, given
        // the range's condition lines (one per compared column).
        std::function<QString(const QStringList& condicoes)> faixa;
        QList<std::pair<QString, QString>> colunasFaixa;   // (whole number, management number) compared
        QString animais;                      // the current operation's animals, parameter named as `chave`
        QList<DatasetModel::Column> colunasResultado;
        QList<DatasetModel::Column> colunasAnimais;
        QString arquivoResultado, erroResultado;
        QString arquivoAnimais, erroAnimais;  // the operation's key is appended to the file name
        std::function<void(int chave)> imprimir;
    };

    PesquisaOperacoes(const Definicao& definicao, QWidget* parent = nullptr);

    // The lines an operation's select shares: the farm's and the producer's columns, the pair's state
    // registration and the count of its animals (`animais`: a count over its animal rows), then from the
    // operation's table (`tabela alias`) joined to its farm and producer.
    static QStringList colunasEJuncoes(const QString& tabela, const QString& alias, const QString& animais);
    ~PesquisaOperacoes() override;

    QGroupBox* grpFiltros;
    QLineEdit* edtSisbovInicial;
    QLineEdit* edtSisbovFinal;
    QPushButton* btnBuscar;
    QGroupBox* grpResultado;
    DBGrid* GridResultado;
    DBGrid* GridAnimais;
    QPushButton* btn_Imprimir;
    QPushButton* btnExcelResultadoLista;
    QPushButton* btnExcelAnimais;
    QPushButton* btn_EnviarProtocolo;
    QToolButton* btn_Excluir;             // removes the protocol link; the operation itself stays

    void btnBuscarClick();
    void edtProprietarioClickBtn();
    void btn_ImprimirClick();
    void btnExcelResultadoListaClick();
    void btnExcelAnimaisClick();
    void btn_EnviarProtocoloClick();
    void btn_ExcluirClick();

    // The key of the current operation; 0 when there is none.
    int chaveAtual() const;
    // Searches again with the filters in the boxes and makes the operation with that key current.
    void buscarDeNovo(int chave);

protected:
    Definicao m_def;

private:
    QGroupBox* criarFiltros();
    QGroupBox* criarResultado();
    void ligarSinais();
};
