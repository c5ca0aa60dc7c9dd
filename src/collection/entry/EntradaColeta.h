#pragma once
#include "CadastroColeta.h"
#include "FiltrosColeta.h"
#include "collection/devices/FilaLeituras.h"
#include <QObject>
#include <QString>
#include <optional>

class JanelaColeta;
class QColor;

// Reading animals into the open collection: each reading the window's queue (FilaLeituras) hands over in its
// turn (a number or weight typed, a scale's weight, a chip read, F8), the number entry (ProcurarNumero) and the
// insertion every way of reading an animal ends in (InserirAnimal), with the collection's filters, the spoken
// alerts and the collection dialogs. The writes are InsercaoColeta's and ChipColeta's; this unit asks, tells and
// moves the focus.
//
// An insertion asks everything first (the registration dialog and "Dados do Animal" only gather values), then
// writes in one short transaction: no transaction is open while the operator is asked. What the devices read and
// what is typed meanwhile waits in the queue and is handled after the insertion, in order, with the animal it
// was read with: a weight or a linking chip read during an insertion goes to the row that insertion stored, or to
// none when it stored nothing (and the status line says so); one read while nothing was under way goes to the row
// that was selected then.
class EntradaColeta : public QObject {
    Q_OBJECT
public:
    EntradaColeta(JanelaColeta& janela, FilaLeituras& fila, QObject* parent = nullptr);

    // What became of one reading.
    enum class Desfecho {
        Inserida,       // a row was written
        PesoGravado,    // the weight went to the selected row
        NaoEncontrado,  // no animal of the base has this number
        Invalido,       // not a number the entry understands
        JaNaColeta,     // the animal is already in the collection
        OutraFazenda,   // the animal belongs to another farm or producer
        NaoVivo,        // the animal is dead, slaughtered or replaced
        Recusada,       // the operator (or a filter, or a declined dialog) refused it; nothing was written
                        // (a filter's refusal names the filters in `motivo`)
        Falhou,         // the database refused the write; nothing was written
    };
    struct Insercao {
        Desfecho desfecho = Desfecho::Recusada;
        qint64 idLinha = 0;   // the row written (or weighed)
        QString motivo;       // what was (or, during a list import, would have been) told
        explicit operator bool() const { return desfecho == Desfecho::Inserida || desfecho == Desfecho::PesoGravado; }
    };

    // One reading in its turn (the queue's handler).
    void tratar(const FilaLeituras::Leitura& l);

    // The number box's text to one animal of the collection's farm, then InserirAnimal with the weight box.
    Insercao ProcurarNumero();
    // Inserts the animal the lookup (QryBuscaPorSisbov) is positioned on, with the weight and the chip read.
    // With no number and no chip, the weight goes to the row selected in the grid instead. During a list
    // import (DM_Coleta->ProcessandoLista) nothing is asked but the filters' questions, refusals are returned
    // rather than shown, an animal that is not alive is refused (NaoVivo), and nothing is re-read after the write.
    Insercao InserirAnimal(const QString& numero, const QString& peso, const QString& chip);

    // The weight last confirmed in the weight box (what the registration dialog offers).
    int PesoAtual = 0;
    // The scale's weight waiting on "Peso da Balança:" for F8, and the row it is for (0: the row selected when F8
    // is pressed).
    struct PesoPendente {
        int peso = 0;
        qint64 linha = 0;
    };
    std::optional<PesoPendente> pesoPendente() const { return m_pendente; }


    // The grid's colours and its menu by the selected row (wired once by the window).
    void ligarGrade();
    void GridAnimaisColetaColEnter();

    // Keys and focus of the page "Coleta".
    void edtNumeroSisbovEnter();
    void edtPesoEnter();
    void edtPesoExit();
    void GridAnimaisColetaEnter();
    // The window without a collection: the weight waiting for F8 is forgotten.
    void limpar();

Q_SIGNALS:
    // An animal was registered on its stock number with its row: the stock page is searched again.
    void estoqueMudou();
    // The collection asks for the rump number of each animal inserted: this row's is asked now.
    void ancaPedida();

private:
    JanelaColeta* m_janela;
    FilaLeituras* m_fila;
    std::optional<PesoPendente> m_pendente;

    Insercao procurarNumero();
    Insercao inserirAnimal(const QString& numero, const QString& peso, const QString& chip);
    Insercao lembrar(const Insercao& r);

    Insercao recusar(Desfecho d, const QString& motivo, bool mostrar = true);
    Insercao naoEncontrado();
    Insercao numeroInvalido(const QString& texto);
    Insercao procurarTexto(const QString& texto, const QString& fazenda, const QVariantMap& parametros);
    Insercao procurarCurto(const QString& digitos, const QString& fazenda, QVariantMap parametros);
    Insercao procurar15(const QString& digitos, const QString& fazenda, QVariantMap parametros);
    // The lookup on more than one animal: the operator picks one (false when the chooser was escaped).
    bool escolher();
    // The weight on one row of the collection (0: the row selected now).
    Insercao gravarPeso(const QString& peso, qint64 idLinha = 0);
    // The filters that refused the animal after their questions, in their order (none: it passed).
    QList<FiltrosColeta::Filtro> filtrosQueRecusaram();
    // The lookup's row as the registration gathered will leave the animal, for "Dados do Animal", the filters
    // and the row's values; written only with the row.
    void mostrarRegistro(const CadastroColeta::Registro& r);
    void falarAlertas();
    void verificarCarga();
    // `registrado`: the animal was registered on its stock number with its row (which is then told).
    void depoisDeInserir(qint64 idLinha, bool cadastrado, bool registrado);
    // After a write that failed: the collection, the grid and the status as the database holds them.
    void lerDeNovo();
    // Speaks a word of the number entry when "Alertas Sonoros" and "Animal não Encontrado" are both ticked.
    void falarSeNaoEncontrado(const QString& palavra);
    void focarNumero();

    // --- the readings
    // The row a reading goes with: the one its insertion stored (none when it stored nothing), or the one
    // selected when it arrived. `daInsercao`: it arrived while another reading was handled.
    struct Destino {
        bool daInsercao = false;
        qint64 linha = 0;
    };
    Destino destino(const FilaLeituras::Leitura& l) const;
    bool naGrade(qint64 idLinha) const;
    void tratarPeso(const FilaLeituras::Leitura& l);
    void tratarChip(const FilaLeituras::Leitura& l);
    void tratarF8(const FilaLeituras::Leitura& l);
    void vincularChip(const QString& chip, const Destino& d);
    // Tells on the status line that a reading went to no animal, and why.
    void semAnimal(const QString& o_que, const Destino& d);
    // A reading's outcome on the status line, where it stays until the next reading's ("": nothing to tell).
    void concluir(const QString& aviso = {});
    // A reading whose handling failed with an error: told on the status line with the alert sound.
    void falhou(const FilaLeituras::Leitura& l, const QString& motivo);
    void mostrarPendente();
    void corDoPeso(const QColor& cor);
    void esquecida(FilaLeituras::Origem origem, const QList<FilaLeituras::Leitura>& perdidas);
};
